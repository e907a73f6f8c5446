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

}  // namespace brennik
