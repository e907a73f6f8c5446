#include "platform/large_block.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace platform {
namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Whether the system has huge pages to hand out on request at all.
bool HasHugePages() { return std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled").good(); }

// The flags of the mapping that holds `address` ("" when none is found).
std::string MappingFlags(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream in("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        std::uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> start >> dash >> end && dash == '-' && line.find(':') > line.find(' ')) {
            inside = start <= at && at < end;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0) return line.substr(8) + " ";
    }
    return "";
}

TEST(LargeBlock, ALargeBlockTakesHugePagesAndASmallOneOrdinaryMemory)
{
    // The programmer's buffer set: five sets of three 64 K-word regions.
    const std::size_t bytes = 983040 * 2;
    void* block = AllocateLargeBlock(bytes);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kHugePage, 0u);
    std::memset(block, 0xA5, bytes);
    // The block's mapping carries the advice to take huge pages ("hg"),
    // whatever the system then does with it.
    if (HasHugePages()) {
        EXPECT_NE(MappingFlags(block).find(" hg "), std::string::npos) << MappingFlags(block);
    }
    FreeLargeBlock(block, bytes);

    void* small = AllocateLargeBlock(100);
    ASSERT_NE(small, nullptr);
    std::memset(small, 0x5A, 100);
    FreeLargeBlock(small, 100);

    // In a container, filled and copied like any vector.
    std::vector<uint16_t, LargeBlockAllocator<uint16_t>> words(983040, 0xFFFF);
    const auto copy = words;
    EXPECT_EQ(copy, words);
    EXPECT_EQ(copy[983039], 0xFFFF);
}

}  // namespace
}  // namespace platform
