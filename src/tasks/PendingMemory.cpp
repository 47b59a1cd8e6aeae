#include "tasks/PendingMemory.h"

#include <algorithm>
#include <mutex>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define BRIMWALL_PENDING_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRIMWALL_PENDING_FROM_HEAP 1
#endif
#endif

namespace brimwall {

namespace {

// Where the pool's chunks come from: mappings of their own, not the main heap. A burst
// grows the pool by a megabyte or more; from the heap, that grew its top, and the blocks
// that outlive the burst (the next refreshes' chunks, a new connection's buffers) were
// made up there, among the freed chunks, pinning their pages and the top for good.
// Unmapped, a burst's pages go back to the system whole. Counts the bytes it maps.
class Counted : public std::pmr::memory_resource {
public:
    std::size_t bytes = 0;

private:
    static std::size_t mapped(std::size_t size)
    {
        static const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
        return (size + page - 1) / page * page;
    }
    void* do_allocate(std::size_t size, std::size_t alignment) override
    {
#if defined(BRIMWALL_PENDING_FROM_HEAP)
        void* p = std::pmr::new_delete_resource()->allocate(size, alignment);
        bytes += size;
#else
        // Pages are aligned beyond anything the pool asks for.
        (void)alignment;
        void* p = mmap(nullptr, mapped(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        bytes += mapped(size);
#endif
        return p;
    }
    void do_deallocate(void* p, std::size_t size, std::size_t alignment) override
    {
#if defined(BRIMWALL_PENDING_FROM_HEAP)
        std::pmr::new_delete_resource()->deallocate(p, size, alignment);
        bytes -= size;
#else
        (void)alignment;
        munmap(p, mapped(size));
        bytes -= mapped(size);
#endif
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
