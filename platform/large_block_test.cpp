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

// The system's huge-page mode ("always", "madvise" or "never"), "" unknown.
std::string HugePageMode()
{
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    std::getline(in, line);
    const auto open = line.find('['), close = line.find(']');
    return open == std::string::npos || close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

// The THPeligible line of the mapping that holds `address` (-1: none found).
int HugePageEligible(const void* address)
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
        if (inside && line.rfind("THPeligible:", 0) == 0) return std::stoi(line.substr(12));
    }
    return -1;
}

TEST(LargeBlock, ALargeBlockTakesHugePagesAndASmallOneOrdinaryMemory)
{
    // The programmer's buffer set: five sets of three 64 K-word regions.
    const std::size_t bytes = 983040 * 2;
    void* block = AllocateLargeBlock(bytes);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kHugePage, 0u);
    std::memset(block, 0xA5, bytes);
    const std::string mode = HugePageMode();
    if (mode == "madvise" || mode == "always") {
        EXPECT_EQ(HugePageEligible(block), 1) << "huge pages: " << mode;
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
