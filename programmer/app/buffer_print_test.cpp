#include "programmer/app/buffer_print.h"

#include <gtest/gtest.h>

namespace brennik {
namespace {

BufferPrintInput Pic16F84()
{
    BufferPrintInput in;
    in.deviceName = "16F84A";
    in.checksum = "3BFF";
    in.codeLines = {"0000: 3FFF 3FFF", "0008: 3FFF 3FFF"};
    in.codeSelection = "3FFF 3F";
    in.hasData = true;
    in.dataLines = {"0000: FF FF", "0008: FF FF"};
    in.configSection = true;
    in.lists = {{"Oscillator:", "RC"}};
    in.checkBoxes = {{"WDT", true}, {"Code Protect", false}};
    in.hasConfigWords = true;
    in.idText = "FFFF";
    return in;
}

TEST(BufferPrint, HeaderColumnsTitleAndFooter)
{
    BufferPrintInput in = Pic16F84();
    const BufferPrintJob job = BufferPrintText(in);
    EXPECT_EQ(job.title, "Brennik - Prototype Programmer");
    const std::vector<std::pair<std::string, int>> header = {
        {"$title$", 2}, {"", 0}, {"File      :<..>", 0}, {"Device    :16F84A", 0}, {"Checksum  :3BFFh", 0}, {"", 0}};
    EXPECT_EQ(job.header, header);
    EXPECT_EQ(job.footer, (std::vector<std::pair<std::string, int>>{{"", 0}, {"Page $pagenum$", 1}}));
    in.fileName = "/tmp/a.hex";
    EXPECT_EQ(BufferPrintText(in).header[2].first, "File      :/tmp/a.hex");
    EXPECT_EQ(BlankPad(0), "");
    EXPECT_EQ(BlankPad(-3), "");
}

TEST(BufferPrint, SectionsAndSelection)
{
    BufferPrintInput in = Pic16F84();
    const std::vector<std::string> all = {"Address - Program Code:",
                                          "0000: 3FFF 3FFF",
                                          "0008: 3FFF 3FFF",
                                          "",
                                          "",
                                          "Address - Eeprom Data :",
                                          "0000: FF FF",
                                          "0008: FF FF",
                                          "",
                                          "",
                                          "Configuration:",
                                          "Oscillator = RC",
                                          "WDT = Enabled",
                                          "Code Protect = Disabled",
                                          "ID Value = FFFFh"};
    EXPECT_EQ(BufferPrintText(in).lines, all);
    // "Selection" with a selection only in the data view: all code lines, the data selection.
    in.printSelection = true;
    in.codeSelection.reset();
    in.dataSelection = "FF FF\r\n0008: FF";
    std::vector<std::string> sel = all;
    sel.erase(sel.begin() + 6, sel.begin() + 8);
    sel.insert(sel.begin() + 6, {"FF FF", "0008: FF"});
    EXPECT_EQ(BufferPrintText(in).lines, sel);
    // A serial EEPROM: no data section, no configuration section.
    BufferPrintInput eeprom;
    eeprom.codeLines = {"0000: FF FF"};
    EXPECT_EQ(BufferPrintText(eeprom).lines, (std::vector<std::string>{"Address - Program Code:", "0000: FF FF"}));
}

}  // namespace
}  // namespace brennik
