// The editor's single-byte text as Qt strings, both ways, in one of its code
// pages (programmer/editor/edit_support.h): what the clipboard, a text drag,
// typed input-method text and the printer's document name carry.
#pragma once

#include "programmer/editor/edit_support.h"

#include <QString>

#include <string>
#include <string_view>

namespace brennik {

QString CodePageText(std::string_view bytes, TzqCodePage page = TzqCodePage::Western);
// A character that the page lacks becomes "?".
std::string CodePageBytes(const QString& text, TzqCodePage page = TzqCodePage::Western);
// The characters a view draws for the bytes (DrawnCharOf), for text that
// shows a view's line elsewhere: the compare strip, the printed page.
QString DrawnText(std::string_view bytes, TzqCodePage page = TzqCodePage::Western);

}  // namespace brennik
