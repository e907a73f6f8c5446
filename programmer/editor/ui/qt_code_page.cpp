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
    for (char b : bytes)
        drawn.append(QChar(DrawnCharOf(static_cast<unsigned char>(b), page)));
    return drawn;
}

}  // namespace brennik
