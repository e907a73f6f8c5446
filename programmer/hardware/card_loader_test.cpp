#include "programmer/hardware/card_loader.h"

#include "tools/cardloader/loader_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace brennik {
namespace {

std::string loaderSource()
{
    std::ifstream in(std::string(BRK_TEST_DIR) + "/card_loader.asm", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CardLoader, TableIsTheAssembledSource)
{
    const cardloader::LoaderTable table = cardloader::AssembleLoader(loaderSource());
    ASSERT_EQ(table.error, "");
    ASSERT_GT(table.programWords, 0);
    EXPECT_LE(table.programWords, kLoaderProgramWords);
    for (int i = 0; i < kLoaderWords; ++i)
        ASSERT_EQ(LoaderCode[size_t(i)], table.words[size_t(i)])
            << "word " << i << ": run tools/cardloader (see card_loader.asm) after changing the source";
    for (int i = table.programWords; i < kLoaderWords - 1; ++i) EXPECT_EQ(LoaderCode[size_t(i)], 0x3FFF) << i;
    EXPECT_EQ(LoaderCode[kLoaderWords - 1], 0x0000);
}

TEST(CardLoader, GeneratorRefusesABadSourceAndAProgramBeyondItsRoom)
{
    EXPECT_NE(cardloader::AssembleLoader(" FOO 1\n").error, "");
    EXPECT_NE(cardloader::AssembleLoader(" ORG 967\n NOP\n NOP\n").error, "");
    EXPECT_EQ(cardloader::AssembleLoader(" ORG 967\n NOP\n").error, "");
}

TEST(CardLoader, ConfigurationByCardPic)
{
    const std::array<std::uint16_t, 8> f84{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0, 0x3FF9};
    const std::array<std::uint16_t, 8> c84{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0, 0x3FF1};
    EXPECT_EQ(LoaderConfig(false), f84);
    EXPECT_EQ(LoaderConfig(true), c84);
}

}  // namespace
}  // namespace brennik
