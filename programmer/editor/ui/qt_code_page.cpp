#include "programmer/editor/ui/qt_code_page.h"

namespace brennik {

QString CodePageText(std::string_view bytes, TzqCodePage page)
{
    QString out;
    out.reserve(qsizetype(bytes.size()));
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        const char16_t c = CodePageChar(b, page);
        out.append(QChar(c ? c : char16_t(b)));
    }
    return out;
}

std::string CodePageBytes(const QString& text, TzqCodePage page)
{
    std::string out;
    out.reserve(size_t(text.size()));
    for (const char32_t c : text.toUcs4()) {
        const int b = CodePageByte(c, page);
        out += b < 0 ? '?' : char(b);
    }
    return out;
}

}  // namespace brennik
