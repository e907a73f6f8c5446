#include "platform/large_block.h"

#include <cstdlib>
#include <new>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace platform {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// A block of half a huge page or more takes whole huge pages.
bool TakesHugePages(std::size_t bytes) { return bytes >= kHugePage / 2; }

}  // namespace

void* AllocateLargeBlock(std::size_t bytes)
{
    if (!TakesHugePages(bytes)) return ::operator new(bytes);
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* block = std::aligned_alloc(kHugePage, rounded);
    if (!block) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Only advice: a system that refuses it keeps ordinary pages.
    madvise(block, rounded, MADV_HUGEPAGE);
#endif
    return block;
}

void FreeLargeBlock(void* block, std::size_t bytes) noexcept
{
    if (TakesHugePages(bytes))
        std::free(block);
    else
        ::operator delete(block);
}

}  // namespace platform
