#pragma once
// Where the state of pending operations lives: the frames of tasks and the shared states
// of futures. A server that accepts and never answers leaves hundreds of refreshes
// waiting at once; from the main heap their frames would be scattered among the blocks
// that outlive them, pinning pages the allocator cannot give back. Here they sit in
// chunks of their own, mapped apart from the heap and unmapped once the last pending
// operation of such a burst has ended; a few at a time keep their chunks for reuse.
//
// Thread-safe. Under the address sanitizer everything comes from the heap instead, so
// that a frame used after its end is still caught.
#include <cstddef>
#include <memory_resource>

namespace brimwall {

struct PendingMemoryUse {
    std::size_t liveBlocks = 0;    // allocated and not yet freed
    std::size_t reservedBytes = 0; // taken from the heap in chunks, live or free
};

// More blocks live at once than this makes a burst.
inline constexpr std::size_t pendingBurstBlocks = 256;

std::pmr::memory_resource& pendingMemory();
PendingMemoryUse pendingMemoryUse();

} // namespace brimwall
