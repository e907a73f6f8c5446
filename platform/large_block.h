// Memory for a large block that is filled as a whole (the programmer's
// buffer set): whole huge pages where the system hands them out on request,
// so that the first fill takes one page fault instead of five hundred.  A
// system without them gives ordinary pages; nothing else differs.
#pragma once

#include <cstddef>

namespace platform {

// At least `bytes`, aligned to a huge page when the block is large enough to
// be worth one; throws std::bad_alloc.  Freed with FreeLargeBlock and the same
// size.
void* AllocateLargeBlock(std::size_t bytes);
void FreeLargeBlock(void* block, std::size_t bytes) noexcept;

// The allocator of a container that holds such a block.
template <class T>
class LargeBlockAllocator {
public:
    using value_type = T;
    LargeBlockAllocator() = default;
    template <class U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateLargeBlock(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) noexcept { FreeLargeBlock(block, n * sizeof(T)); }
    template <class U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept
    {
        return true;
    }
};

}  // namespace platform
