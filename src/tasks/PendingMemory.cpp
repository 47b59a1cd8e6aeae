#include "tasks/PendingMemory.h"

#include <algorithm>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define BRIMWALL_PENDING_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRIMWALL_PENDING_FROM_HEAP 1
#endif
#endif

namespace brimwall {

namespace {

// Counts what the pool takes from the heap.
class Counted : public std::pmr::memory_resource {
public:
    std::size_t bytes = 0;

private:
    void* do_allocate(std::size_t size, std::size_t alignment) override
    {
        void* p = std::pmr::new_delete_resource()->allocate(size, alignment);
        bytes += size;
        return p;
    }
    void do_deallocate(void* p, std::size_t size, std::size_t alignment) override
    {
        std::pmr::new_delete_resource()->deallocate(p, size, alignment);
        bytes -= size;
    }
    bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }
};

class Pool : public std::pmr::memory_resource {
public:
    PendingMemoryUse use()
    {
        const std::lock_guard lock(mutex_);
        return {live_, upstream_.bytes};
    }

private:
    void* do_allocate(std::size_t size, std::size_t alignment) override
    {
        const std::lock_guard lock(mutex_);
#if defined(BRIMWALL_PENDING_FROM_HEAP)
        void* p = upstream_.allocate(size, alignment);
#else
        void* p = pool_.allocate(size, alignment);
#endif
        peak_ = std::max(peak_, ++live_);
        return p;
    }
    void do_deallocate(void* p, std::size_t size, std::size_t alignment) override
    {
        const std::lock_guard lock(mutex_);
#if defined(BRIMWALL_PENDING_FROM_HEAP)
        upstream_.deallocate(p, size, alignment);
#else
        pool_.deallocate(p, size, alignment);
#endif
        if (--live_ == 0 && peak_ > pendingBurstBlocks) {
            peak_ = 0;
            pool_.release();
        }
    }
    bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }

    std::mutex mutex_;
    Counted upstream_;
    std::pmr::unsynchronized_pool_resource pool_{&upstream_};
    std::size_t live_ = 0;
    std::size_t peak_ = 0;
};

Pool& pool()
{
    // Never destroyed: frames of tasks held by statics may end after it would have.
    static Pool* const instance = new Pool;
    return *instance;
}

} // namespace

std::pmr::memory_resource& pendingMemory() { return pool(); }

PendingMemoryUse pendingMemoryUse() { return pool().use(); }

} // namespace brimwall
