#include "programmer/editor/ui/qt_code_page.h"

namespace brennik {

QString CodePageText(std::string_view bytes, TzqCodePage page)
{
    return QString::fromStdString(CodePageToUtf8(bytes, page));
}

std::string CodePageBytes(const QString& text, TzqCodePage page)
{
    return Utf8ToCodePage(text.toStdString(), page);
}

QString DrawnText(std::string_view bytes, TzqCodePage page)
{
    QString drawn;
    drawn.reserve(qsizetype(bytes.size()));
    for (char b : bytes) {
        const char16_t c = DrawnCharOf(static_cast<unsigned char>(b), page);
        // A line of text hides a soft hyphen that is not at a break; the
        // views draw each character's glyph, which is a hyphen.
        drawn.append(QChar(c == u'\u00AD' ? u'-' : c));
    }
    return drawn;
}

}  // namespace brennik
