#include "programmer/app/asm_view.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace brennik {
namespace {

TDevice Device(int family, uint16_t blank, int code, int config, int data, bool idInCode = false)
{
    TDevice d;
    d.Family = family;
    d.BlankValue = blank;
    d.CodeSize = code;
    d.ConfigWords = config;
    d.DataSize = data;
    d.IdInCode = idInCode;
    return d;
}

TEST(AsmView, KindByFamilyAndBlankValue)
{
    struct Case {
        int family;
        uint16_t blank;
        AsmViewKind kind;
    } cases[] = {
        {dfPic, 0x3FFF, AsmViewKind::Pic14},        {dfPic, 0x0FFF, AsmViewKind::Pic12},
        {dfFlashMicro, 0xFF, AsmViewKind::Nothing}, {dfSpiMicro, 0xFF, AsmViewKind::Nothing},
        {dfAvr, 0xFFFF, AsmViewKind::Unsupported},  {dfI2C, 0xFF, AsmViewKind::Unsupported},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AsmViewFor(Device(c.family, c.blank, 0, 0, 0)), c.kind) << c.family;
}

TEST(AsmView, BuffersAreReadOnlyUpToTheDeviceAndTheirEnds)
{
    // A 12-bit device whose last four code words are its ID: they are no code.
    std::vector<uint16_t> code(516, 0x0FFF);
    code[0] = 0x000;
    code[513] = 0x000;  // an ID word
    const auto lines = AsmViewListing(Device(dfPic, 0x0FFF, 516, 1, 0, true), code, {}, {});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(12, ' ') + "NOP"), 1);
    // A device larger than the buffer given: the buffer's end bounds the read.
    std::vector<uint16_t> shortCode(8, 0x0008);
    const auto pic14 = AsmViewListing(Device(dfPic, 0x3FFF, 8192, 8, 64), shortCode, {}, {});
    EXPECT_EQ(std::count(pic14.begin(), pic14.end(), std::string(12, ' ') + "RETURN"), 8);
    EXPECT_TRUE(AsmViewListing(Device(dfAvr, 0xFFFF, 512, 0, 0), code, {}, {}).empty());
}

}  // namespace
}  // namespace brennik
