#include "platform/qt/start_notes.h"

#include <QString>
#include <QtGlobal>

namespace platform {

namespace {

QtMessageHandler passedOn = nullptr;

void withoutRuntimeFolderNote(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    if (passedOn) passedOn(type, context, text);
}

}  // namespace

void dropRuntimeFolderNote()
{
    if (passedOn) return;   // installed already
    passedOn = qInstallMessageHandler(withoutRuntimeFolderNote);
}

}  // namespace platform
