#include "programmer/app/buffer_print.h"

#include <algorithm>

namespace brennik {

namespace {

// Appends a text whose lines end in CR LF, CR or LF, line by line.
void AppendText(std::vector<std::string>& out, const std::string& text)
{
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty())
        out.push_back(line);
}

void AppendView(std::vector<std::string>& out, const std::vector<std::string>& all,
                const std::optional<std::string>& selection, bool printSelection)
{
    if (printSelection && selection)
        AppendText(out, *selection);
    else
        out.insert(out.end(), all.begin(), all.end());
}

}  // namespace

std::string BlankPad(int n)
{
    return n > 0 ? std::string(size_t(n), ' ') : std::string();
}

BufferPrintJob BufferPrintText(const BufferPrintInput& in)
{
    BufferPrintJob job;
    job.title = "Brennik - " + in.titleText;
    const std::string d = in.deviceLabel.substr(0, in.deviceLabel.find(':'));
    const int w = int(std::max({in.fileLabel.size(), d.size(), in.checksumLabel.size()})) + 2;
    auto headerLine = [w](const std::string& label, const std::string& value) {
        return label + BlankPad(w - int(label.size())) + ":" + value;
    };
    job.header = {{"$title$", 2},
                  {"", 0},
                  {headerLine(in.fileLabel, in.fileName.empty() ? "<..>" : in.fileName), 0},
                  {headerLine(d, in.deviceName), 0},
                  {headerLine(in.checksumLabel, in.checksum + "h"), 0},
                  {"", 0}};
    job.footer = {{"", 0}, {in.pageText + " $pagenum$", 1}};

    auto& out = job.lines;
    const std::string& cc = in.codeCaption;
    out.push_back((cc.size() >= 2 ? cc.substr(1, cc.size() - 2) : std::string()) + ":");
    AppendView(out, in.codeLines, in.codeSelection, in.printSelection);
    if (in.hasData) {
        out.insert(out.end(), {"", "", in.dataCaption + " :"});
        AppendView(out, in.dataLines, in.dataSelection, in.printSelection);
    }
    if (in.configSection) {
        out.insert(out.end(), {"", "", in.configCaption.substr(0, in.configCaption.find(' ')) + ":"});
        for (const auto& [label, value] : in.lists) {
            std::string l = label;
            if (!l.empty())
                l.back() = ' ';
            out.push_back(l + "= " + value);
        }
        for (const auto& [caption, checked] : in.checkBoxes)
            out.push_back(caption + " = " + (checked ? in.enabledText : in.disabledText));
        if (in.hasConfigWords)
            out.push_back(in.idLabel + " = " + in.idText + "h");
    }
    return job;
}

}  // namespace brennik
