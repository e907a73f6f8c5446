#include "simulator/windows/windowdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace lurvex {

std::optional<std::string> QtWindowDialogs::savefile(const std::string& title, const std::string& filter,
                                                     const std::string& folder)
{
    // The overwrite question belongs to the window, which asks it for the
    // name it really writes.
    const QString name =
        QFileDialog::getSaveFileName(QApplication::activeWindow(), QString::fromStdString(title),
                                     QString::fromStdString(folder), QString::fromStdString(filter), nullptr,
                                     QFileDialog::DontConfirmOverwrite);
    if (name.isEmpty()) return std::nullopt;
    return name.toStdString();
}

bool QtWindowDialogs::printdialog(QPrinter& printer)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

std::optional<std::string> ScriptedWindowDialogs::savefile(const std::string&, const std::string&,
                                                           const std::string& folder)
{
    folders.push_back(folder);
    if (files.empty()) return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
}

bool ScriptedWindowDialogs::printdialog(QPrinter& printer)
{
    if (printers.empty()) return false;
    const bool ok = printers.front();
    printers.pop_front();
    if (ok && setupprinter) setupprinter(printer);
    return ok;
}

namespace {
WindowDialogs* current = nullptr;
}

WindowDialogs& windowdialogs()
{
    static QtWindowDialogs qt;
    return current ? *current : qt;
}

void setwindowdialogs(WindowDialogs* d) { current = d; }

}  // namespace lurvex
