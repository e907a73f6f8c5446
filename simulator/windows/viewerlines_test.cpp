#include "simulator/windows/viewerlines.h"

#include "simulator/windows/windowstest_support.h"

namespace lurvex::test {
namespace {

std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> out;
    size_t pos = 0;
    for (;;) {
        const size_t end = text.find("\r\n", pos);
        out.push_back(text.substr(pos, end - pos));
        if (end == std::string::npos) return out;
        pos = end + 2;
    }
}

using ViewerLines = WindowsTest;

TEST_F(ViewerLines, ProgramMemoryPagesPerModel)
{
    struct Case {
        int model, v;
        const char *first, *last;
    };
    const Case cases[] = {
        {0, 1, "0000h   0000h   00000000000000", "000Fh   0000h   00000000000000"},
        {0, 497, "01F0h   0000h   00000000000000", "01FFh   0000h   00000000000000"},
        {1, 1009, "03F0h", "03FFh"},
        {5, 8177, "1FF0h", "1FFFh"},
        {7, 2033, "07F0h", "07FFh"},
        // A value left from a larger model is clamped to this model's last page.
        {0, 8177, "01F0h", "01FFh"},
        {1, 0, "0000h", "000Fh"},
    };
    for (const Case& c : cases) {
        setmodel(c.model);
        const auto lines = split(memorylines(sim, c.v));
        ASSERT_EQ(lines.size(), 16u) << c.model << " " << c.v;
        EXPECT_EQ(lines.front().substr(0, std::string(c.first).size()), c.first) << c.model << " " << c.v;
        EXPECT_EQ(lines.back().substr(0, std::string(c.last).size()), c.last) << c.model << " " << c.v;
    }
    setmodel(0);
    EXPECT_EQ(memoryscrollmaximum(sim.progsize), 497);
    program({0x2805, 0, 0, 0, 0, 0x3FFF}, 0);
    sim.progmem[5] = 0x0123;
    const auto lines = split(memorylines(sim, 1));
    EXPECT_EQ(lines[0], "0000h   2805h   10100000000101");
    EXPECT_EQ(lines[5], "0005h   0123h   00000100100011");
}

TEST_F(ViewerLines, EepromRowsAndLayoutPerModel)
{
    struct Case {
        int model, rows, height, closetop, checktop, window;
        const char* lastheading;
    };
    const Case cases[] = {
        {0, 4, 1035, 1440, 1500, 2175, "30h"}, {1, 4, 1035, 1440, 1500, 2175, "30h"},
        {2, 8, 1935, 2340, 2400, 3075, "70h"}, {4, 16, 3735, 4140, 4200, 4875, "F0h"},
        {5, 16, 3735, 4140, 4200, 4875, "F0h"}, {6, 8, 1935, 2340, 2400, 3075, "70h"},
    };
    for (const Case& c : cases) {
        setmodel(c.model);
        const EepromLayout l = eepromlayout(sim.eesize);
        EXPECT_EQ((std::vector<int>{l.rows, l.textheight, l.closetop, l.checktop, l.windowheight}),
                  (std::vector<int>{c.rows, c.height, c.closetop, c.checktop, c.window}))
            << c.model;
        sim.eemem[0] = 0xA5;
        sim.eemem[15] = 0x3C;
        sim.eemem[static_cast<size_t>(sim.eesize - 1)] = 0x7E;
        const auto lines = split(eepromlines(sim));
        ASSERT_EQ(static_cast<int>(lines.size()), c.rows) << c.model;
        for (const auto& line : lines) EXPECT_EQ(line.size(), 48u);
        EXPECT_EQ(lines[0], "3C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 A5 ");
        EXPECT_EQ(lines.back().substr(0, 3), "7E ");
        const auto headings = split(eepromrowheadings(sim.eesize));
        EXPECT_EQ(headings.front(), "00h");
        EXPECT_EQ(headings.back(), c.lastheading);
        EXPECT_EQ(static_cast<int>(headings.size()), c.rows);
    }
}

TEST_F(ViewerLines, StackLevelsAndPointer)
{
    auto lines = split(stacklines(sim));
    ASSERT_EQ(lines.size(), 8u);
    for (int l = 1; l <= 8; ++l)
        EXPECT_EQ(lines[static_cast<size_t>(l - 1)], "Level " + std::to_string(l) + ":  0000h   0000000000000");
    EXPECT_EQ(stackpointertext(sim), "Level 8");
    sim.hwstack[1] = 5;
    sim.hwstack[8] = 0x1FFF;
    sim.stackptr = 1;
    lines = split(stacklines(sim));
    EXPECT_EQ(lines[0], "Level 1:  0005h   0000000000101");
    EXPECT_EQ(lines[7], "Level 8:  1FFFh   1111111111111");
    EXPECT_EQ(stackpointertext(sim), "Level 1");
}

}  // namespace
}  // namespace lurvex::test
