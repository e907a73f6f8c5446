#include "simulator/engine/ui/uidialogs.h"

#include "platform/services.h"
#include "simulator/engine/ui/modeldialog.h"
#include "simulator/tools/ui/editorwindows.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>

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
