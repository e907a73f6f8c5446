// imagetool: drives the file commands from the command line.
//
//   imagetool load DEVICE TYPE FILE [--swap]
//       loads FILE as file type TYPE (0..7, as in the open dialog) for device
//       number DEVICE and prints the code, data and configuration regions
//   imagetool save DEVICE TYPE FILE OUT hex|bin [--swap]
//       loads FILE the same way and saves the buffer set to OUT as Intel HEX
//       or binary (OUT is taken as given)
//
// Messages go to stderr; a question (swap bytes?) is answered Yes with
// --swap, else No; a question whose Yes loses data (a save over the loaded
// file, which held more than the device) is answered No.  Exit status 0 on success, 1 when a file could not be
// read or written, 2 on a usage error.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/services.h"
#include "programmer/devices/buffer_set.h"
#include "programmer/app/file_commands.h"
#include "programmer/devices/selection.h"

namespace {

using namespace brennik;

class ConsoleMessages final : public platform::MessageService {
public:
    explicit ConsoleMessages(bool yes) : yes_(yes) {}
    platform::MessageAnswer show(platform::MessageKind kind, const std::string&, const std::string& text,
                                 platform::MessageButtons buttons) override
    {
        static const char* const kLabels[] = {"info", "question", "warning", "error"};
        std::fprintf(stderr, "%s: %s\n", kLabels[int(kind)], text.c_str());
        if (buttons == platform::MessageButtons::YesNo)
            return yes_ ? platform::MessageAnswer::Yes : platform::MessageAnswer::No;
        if (buttons == platform::MessageButtons::YesNoDefaultNo) return platform::MessageAnswer::No;
        return buttons == platform::MessageButtons::Cancel ? platform::MessageAnswer::Cancel
                                                           : platform::MessageAnswer::Ok;
    }

private:
    bool yes_;
};

int Usage()
{
    std::fputs("usage: imagetool load DEVICE TYPE FILE [--swap]\n"
               "       imagetool save DEVICE TYPE FILE OUT hex|bin [--swap]\n",
               stderr);
    return 2;
}

void PrintRegion(const char* name, std::span<const uint16_t> words, int digits)
{
    std::printf("%s %zu\n", name, words.size());
    for (size_t i = 0; i < words.size(); i += 16) {
        std::printf("%04zX:", i);
        for (size_t j = i; j < words.size() && j < i + 16; ++j)
            std::printf(" %0*X", digits, words[j]);
        std::printf("\n");
    }
}

bool ParseInt(const char* text, int& value)
{
    char* end = nullptr;
    long v = std::strtol(text, &end, 0);
    if (end == text || *end != '\0')
        return false;
    value = int(v);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    bool swap = false;
    std::erase_if(args, [&](const std::string& a) { return a == "--swap" ? (swap = true) : false; });
    if (args.empty())
        return Usage();
    bool save = args[0] == "save";
    if (!(args[0] == "load" && args.size() == 4) && !(save && args.size() == 6))
        return Usage();
    int number = 0;
    int type = 0;
    if (!ParseInt(args[1].c_str(), number) || !ParseInt(args[2].c_str(), type))
        return Usage();

    TDevice device;
    if (!SelectDevice(number, device)) {
        std::fprintf(stderr, "imagetool: %d is no device number\n", number);
        return 2;
    }
    TBufferSet buffers;  // OpenFile blanks the active set with the device's blank value
    ConsoleMessages messages(swap);
    TFileCommandHost host;
    TFileOptions options;
    TRecentFiles recent;
    TFileCommands commands(device, buffers, messages, host, options, recent);
    if (!commands.OpenFile(args[3], type))
        return 1;

    if (save) {
        int saveType = args[5] == "hex" ? stIntelHex : args[5] == "bin" ? stBinary : 0;
        if (saveType == 0)
            return Usage();
        std::string out = args[4];
        return commands.SaveFile(out, saveType, true) ? 0 : 1;
    }
    int digits = device.BlankValue > 0xFF ? 4 : 2;
    TBufferRegions r = buffers.Active();
    PrintRegion("code", r.Code.first(size_t(device.CodeSize)), digits);
    PrintRegion("data", r.Data.first(size_t(device.DataSize)), digits);
    PrintRegion("config", r.Config.first(8), 4);
    return 0;
}
