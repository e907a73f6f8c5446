#include "simulator/windows/disassemblerwindow.h"

#include "platform/clock.h"
#include "platform/services.h"
#include "simulator/engine/fileread.h"
#include "simulator/engine/settings.h"
#include "simulator/windows/pageprinter.h"
#include "simulator/windows/windowdialogs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QVBoxLayout>

namespace lurvex {

ListingTarget listingtarget(const std::string& chosen)
{
    const size_t slash = chosen.find_last_of('/');
    ListingTarget t;
    t.folder = slash == std::string::npos ? std::string() : chosen.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? chosen : chosen.substr(slash + 1);
    t.name = name.substr(0, name.find('.')) + ".lst";
    return t;
}

std::string printtitle(const std::string& program)
{
    const size_t slash = program.find_last_of('/');
    return slash == std::string::npos ? program : program.substr(slash + 1);
}

DisassemblerWindow::DisassemblerWindow(Simulator& s, std::string program)
    : ViewerFrame(s, Window::Disassembler, "PIC Disassembler"), program_(std::move(program))
{
    resize(560, 480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    menu1_ = bar->addMenu("&File");
    connect(menu1_->addAction("&Save Listing"), &QAction::triggered, this, [this] { menusave(); });
    connect(menu1_->addAction("&Print"), &QAction::triggered, this, [this] { menuprint(); });
    menu2_ = bar->addMenu("&Options");
    noopcodes_ = menu2_->addAction("Listing Without Opcodes");
    noopcodes_->setCheckable(true);
    connect(noopcodes_, &QAction::triggered, this, [this] { menunoopcodes(); });

    richtextbox1_ = new QPlainTextEdit(this);
    richtextbox1_->setReadOnly(true);
    richtextbox1_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont f("Monospace");
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(13);
    richtextbox1_->setFont(f);
    layout->addWidget(richtextbox1_);

    frame1_ = new QFrame(this);
    frame1_->setFrameShape(QFrame::Box);
    auto* inner = new QVBoxLayout(frame1_);
    inner->addWidget(new QLabel("Disassembling in progress...", frame1_));
    poruka1_ = new QLabel(frame1_);
    poruka2_ = new QLabel(frame1_);
    inner->addWidget(poruka1_);
    inner->addWidget(poruka2_);
    layout->addWidget(frame1_);
    frame1_->hide();
}

// Events run while the listing is built; the user may close the window
// then, so nothing of it is touched once it is gone.
void DisassemblerWindow::rundisassembler()
{
    const QPointer<DisassemblerWindow> alive(this);
    show();
    QCoreApplication::processEvents();
    if (!alive) return;
    sim_.noopcodes = readsetting("Listing Without Opcodes", "OFF");
    if (sim_.noopcodes == "ON") noopcodes_->setChecked(true);
    if (sim_.noopcodes == "OFF") noopcodes_->setChecked(false);
    text_.clear();
    richtextbox1_->clear();
    menu1_->setEnabled(false);
    menu2_->setEnabled(false);
    poruka1_->clear();
    poruka2_->clear();
    frame1_->show();
    QCoreApplication::processEvents();
    if (!alive) return;
    platform::clock().sleepMs(300);
    std::string text = sim_.disasmlisting(false);
    if (!alive) return;
    text_ = std::move(text);
    settextlines(*richtextbox1_, text_);
    platform::clock().sleepMs(300);
    menu1_->setEnabled(true);
    menu2_->setEnabled(true);
    frame1_->hide();
}

void DisassemblerWindow::listingprogress(const std::string& label1, const std::string& label2)
{
    poruka1_->setText(QString::fromStdString(label1));
    poruka2_->setText(QString::fromStdString(label2));
    QCoreApplication::processEvents();
}

void DisassemblerWindow::menunoopcodes()
{
    sim_.noopcodes = noopcodes_->isChecked() ? "ON" : "OFF";
    writesetting("Listing Without Opcodes", sim_.noopcodes);
    rundisassembler();
}

void DisassemblerWindow::menusave()
{
    const auto chosen = windowdialogs().savefile("Save Disassembler Listing As",
                                                 "Listing LST files (*.lst);;All files (*)", sim_.lastpath);
    if (!chosen) return;
    const ListingTarget t = listingtarget(*chosen);
    sim_.lastpath = t.folder;
    writesetting("Last Path", sim_.lastpath);
    const std::string path = t.folder + t.name;
    if (QFileInfo::exists(QString::fromStdString(path)) &&
        platform::messages().show(platform::MessageKind::Confirmation, "Lurvex",
                                  "Do you want to overwrite existing file " + path + "?",
                                  platform::MessageButtons::YesNo) != platform::MessageAnswer::Yes)
        return;
    // The old file is replaced only by a complete new one.
    if (const std::string reason = writewholefile(path, text_); !reason.empty())
        platform::messages().show(platform::MessageKind::Error, "Lurvex",
                                  cannotwritetext(path, reason),
                                  platform::MessageButtons::Ok);
}

void DisassemblerWindow::menuprint()
{
    if (text_.empty()) {
        platform::messages().show(platform::MessageKind::Information, "Lurvex", "The viewer is empty.",
                                  platform::MessageButtons::Ok);
        return;
    }
    // A cancelled dialog and a failing printer end the command silently.
    QPrinter printer;
    if (!windowdialogs().printdialog(printer)) return;
    QtPageSurface surface(printer, richtextbox1_->font());
    if (!surface.ok()) return;
    printtext(surface, printtitle(program_), text_);
}

}  // namespace lurvex
