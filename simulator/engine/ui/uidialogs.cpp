#include "simulator/engine/ui/uidialogs.h"

#include "platform/services.h"
#include "simulator/engine/ui/modeldialog.h"
#include "simulator/tools/ui/editorwindows.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QInputDialog>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace lurvex {

namespace {
template <typename T>
std::optional<T> take(std::deque<std::optional<T>>& queue)
{
    if (queue.empty()) return std::nullopt;
    std::optional<T> v = queue.front();
    queue.pop_front();
    return v;
}
}  // namespace

void fitfilecolumns(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>("treeView");
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!view || !model) return;  // the desktop's own dialog sizes itself
    const auto fit = [&dialog, view] {
        QHeaderView* header = view->header();
        int need = 0;
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c)) continue;
            const int w = std::max(static_cast<QAbstractItemView*>(view)->sizeHintForColumn(c), header->sectionSizeHint(c));
            if (header->sectionSize(c) < w) header->resizeSection(c, w);
            need += header->sectionSize(c);
        }
        const int grow = need - view->viewport()->width();
        if (grow <= 0) return;
        const int most = dialog.screen() ? dialog.screen()->availableGeometry().width() : dialog.width() + grow;
        dialog.resize(std::min(dialog.width() + grow, most), dialog.height());
    };
    // Once the folder's entries are in, and once the dialog is on the screen.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, [&dialog, fit] { QTimer::singleShot(0, &dialog, fit); });
    QTimer::singleShot(0, &dialog, fit);
}

QWidget* QtUiDialogs::parent() const { return parent_ ? parent_ : QApplication::activeWindow(); }

std::optional<std::string> QtUiDialogs::openfile(const std::string& title, const std::string& filter,
                                                 const std::string& folder)
{
    QFileDialog dialog(parent(), QString::fromStdString(title), QString::fromStdString(folder),
                       QString::fromStdString(filter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The dialog restores the folder an earlier one was left in; it starts
    // in the folder given all the same.
    dialog.setDirectory(QString::fromStdString(folder));
    fitfilecolumns(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> QtUiDialogs::inputbox(const std::string& title, const std::string& prompt,
                                                 const std::string& preset)
{
    bool ok = false;
    const QString s = QInputDialog::getText(parent(), QString::fromStdString(title), QString::fromStdString(prompt),
                                            QLineEdit::Normal, QString::fromStdString(preset), &ok);
    if (!ok) return std::nullopt;
    return s.toStdString();
}

std::optional<int> QtUiDialogs::choosemodel(int current)
{
    ModelDialog dialog(current, parent());
    dialog.exec();
    return dialog.selected();
}

SaveAnswer QtUiDialogs::asksave(const std::string& text) { return savequestionbox(text); }

std::optional<std::string> ScriptedUiDialogs::openfile(const std::string& title, const std::string& filter,
                                                       const std::string& folder)
{
    asked.push_back({title, filter, folder});
    return take(files);
}

std::optional<std::string> ScriptedUiDialogs::inputbox(const std::string& title, const std::string& prompt,
                                                       const std::string& preset)
{
    asked.push_back({title, prompt, preset});
    return take(answers);
}

std::optional<int> ScriptedUiDialogs::choosemodel(int current)
{
    modelsoffered.push_back(current);
    return take(models);
}

SaveAnswer ScriptedUiDialogs::asksave(const std::string& text)
{
    return scriptedanswer(text, savequestions, saveanswers, SaveAnswer::Cancel);
}

}  // namespace lurvex
