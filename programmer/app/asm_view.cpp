#include "programmer/app/asm_view.h"

#include "programmer/app/disasm12.h"
#include "programmer/app/disasm14.h"

#include <algorithm>

namespace brennik {

AsmViewKind AsmViewFor(const TDevice& device)
{
    if (device.Family == dfFlashMicro || device.Family == dfSpiMicro)
        return AsmViewKind::Nothing;
    if (device.Family != dfPic)
        return AsmViewKind::Unsupported;
    return device.BlankValue == 0x3FFF ? AsmViewKind::Pic14 : AsmViewKind::Pic12;
}

std::vector<std::string> AsmViewListing(const TDevice& device, std::span<const uint16_t> code,
                                        std::span<const uint16_t> config, std::span<const uint16_t> data)
{
    auto first = [](std::span<const uint16_t> s, int n) { return s.first(size_t(std::clamp(n, 0, int(s.size())))); };
    switch (AsmViewFor(device)) {
    case AsmViewKind::Pic14:
        return DisassembleBuffer14(first(code, device.CodeSize), first(config, device.ConfigWords),
                                   first(data, device.DataSize));
    case AsmViewKind::Pic12: {
        // The ID words at the end of the code are not passed as code.
        const std::string text = DisAsm12(first(code, device.CodeSize - (device.IdInCode ? 4 : 0)));
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }
    default:
        return {};
    }
}

}  // namespace brennik
