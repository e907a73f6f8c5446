/*
 * Links the editor's clipboard items to the system QClipboard. Plain-text items pass through
 * CodePageText and CodePageBytes, so the clipboard holds Unicode text and the editor holds
 * code-page bytes. Every other MIME type is stored and read as raw bytes. Without a
 * QGuiApplication, each call reports failure or no data.
 */
#include "programmer/editor/ui/qt_clipboard.h"

#include "programmer/editor/ui/qt_code_page.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace brennik {

namespace {

QClipboard* systemClipboard()
{
    return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
}

}  // namespace

bool QtEditClipboard::SetItems(const std::vector<ClipboardItem>& items)
{
    QClipboard* cb = systemClipboard();
    if (!cb)
        return false;
    auto* mime = new QMimeData;
    for (const auto& it : items) {
        // Plain text goes through setText, so other programs see it as ordinary text.
        if (it.mimeType == kPlainTextMimeType)
            mime->setText(CodePageText(it.data));
        else
            mime->setData(QString::fromStdString(it.mimeType), QByteArray(it.data.data(), qsizetype(it.data.size())));
    }
    cb->setMimeData(mime);  // the clipboard takes ownership
    return true;
}

bool QtEditClipboard::HasFormat(const std::string& mimeType) const
{
    QClipboard* cb = systemClipboard();
    const QMimeData* mime = cb ? cb->mimeData() : nullptr;
    if (!mime)
        return false;
    if (mimeType == kPlainTextMimeType)
        return mime->hasText();
    return mime->hasFormat(QString::fromStdString(mimeType));
}

std::optional<std::string> QtEditClipboard::Data(const std::string& mimeType) const
{
    if (!HasFormat(mimeType))
        return std::nullopt;
    // HasFormat has just found a clipboard holding this format.
    const QMimeData* mime = systemClipboard()->mimeData();
    if (mimeType == kPlainTextMimeType)
        return CodePageBytes(mime->text());
    return mime->data(QString::fromStdString(mimeType)).toStdString();
}

}  // namespace brennik
