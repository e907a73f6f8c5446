// The text that "Print..." sends to the printer for the active buffer: a
// header with file, device and checksum, the code view's lines, the data
// view's lines and the configuration settings, with the print job's title,
// header and footer lines.  A pure function of what the window shows.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brennik {

struct BufferPrintInput {
    // Labels as the window shows them (texts 137, 71, the checksum label's caption).
    std::string fileLabel = "File", deviceLabel = "Device: ", checksumLabel = "Checksum";
    std::string fileName;  // empty: the buffer has no file
    std::string deviceName;
    std::string checksum;  // as the configuration panel shows it
    bool printSelection = false;  // the print range is "Selection"
    std::string codeCaption = " Address - Program Code ";
    std::vector<std::string> codeLines;
    std::optional<std::string> codeSelection;  // the code view's selected text, when it has one
    bool hasData = false;
    std::string dataCaption = "Address - Eeprom Data";
    std::vector<std::string> dataLines;
    std::optional<std::string> dataSelection;
    bool configSection = false;  // configuration words, or an SPI EEPROM, 89Cx051, 89S53 or AVR device
    std::string configCaption = "Configuration               ";
    std::vector<std::pair<std::string, std::string>> lists;  // visible lists: label caption, chosen line
    std::vector<std::pair<std::string, bool>> checkBoxes;    // visible check boxes: caption, checked
    bool hasConfigWords = false;
    std::string idLabel = "ID Value", idText;
    std::string enabledText = "Enabled", disabledText = "Disabled";
    std::string titleText = "Prototype Programmer", pageText = "Page";
};

struct BufferPrintJob {
    std::string title;
    std::vector<std::pair<std::string, int>> header;  // text, alignment (0 left, 1 right, 2 centred)
    std::vector<std::pair<std::string, int>> footer;
    std::vector<std::string> lines;
};

// n blanks; none for n of 0 or below.
std::string BlankPad(int n);
BufferPrintJob BufferPrintText(const BufferPrintInput& in);

}  // namespace brennik
