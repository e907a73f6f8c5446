// The programmer's image readers: kind detection, the Intel HEX, INHX16 and
// S-record readers and the binary readers, on any bytes.  What the
// detection calls a whole text image must read without a word.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/services.h"
#include "programmer/app/image_formats.h"

namespace {

// Counts the boxes instead of showing them.
class CountingMessages final : public platform::MessageService {
public:
    int shown = 0;
    platform::MessageAnswer show(platform::MessageKind, const std::string&, const std::string&,
                                 platform::MessageButtons) override
    {
        ++shown;
        return platform::MessageAnswer::Cancel;
    }
};

// Lines as the readers count them: each ends with LF, CR LF or a CR alone.
size_t Lines(std::string_view file)
{
    size_t n = 1;
    for (size_t i = 0; i < file.size(); ++i)
        n += file[i] == '\n' || (file[i] == '\r' && (i + 1 == file.size() || file[i + 1] != '\n'));
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace brennik;
    std::string_view file(reinterpret_cast<const char*>(data), size);
    // A file the detection calls a whole text image reads, in its reading
    // and format, without a single box; a doubtful one is no text kind.
    const HexFileForm form = GetHexFileForm(file);
    if (form.whole) {
        const TextFormat format = form.kind == kMotorolaKind ? TextFormat::Motorola
                                : form.intelHex16            ? TextFormat::IntelHex16
                                                             : TextFormat::IntelHex8;
        CountingMessages messages;
        LoadTextImage(file, format, form.reading, messages);
        if (messages.shown != 0 || form.kind == kBinaryKind)
            std::abort();
    }
    if (form.doubtful && form.kind != kBinaryKind)
        std::abort();
    IsIntelHex16(file);
    for (TextFormat format : {TextFormat::IntelHex8, TextFormat::IntelHex16, TextFormat::Motorola}) {
        CountingMessages messages;
        FileImage image = LoadTextImage(file, format, messages);
        // At most one bad-pair box per record, then one box that ends the
        // reading (a failed checksum, a refused record) or the warning of a
        // file without its end record.
        if (size_t(messages.shown) > Lines(file) + 1)
            std::abort();
        std::vector<uint16_t> words(64);
        ExtractWords(image, 0xFFF0, words);
        ExtractWordsFromBytes(image, 0xFFF0, words);
        std::vector<uint8_t> bytes(64);
        ExtractBytes(image, 0xFFF0, bytes);
    }
    std::vector<uint16_t> dest(300, 0xFFFF);
    ReadBinaryBytes(file, 152, dest);
    ReadBinaryWords(file, 3, dest, size % 2 == 0);
    return 0;
}
