#include "simulator/engine/ui/mainwindow.h"

#include "platform/qt/program_icon.h"
#include "platform/services.h"
#include "simulator/engine/hexloader.h"
#include "simulator/engine/settings.h"
#include "simulator/engine/ui/registerpanel.h"
#include "simulator/tools/sourcefiles.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QThread>

namespace lurvex {

namespace {

constexpr int twipsperpixel = 15;

}  // namespace

// --- the window ---

MainWindow::MainWindow(Simulator& s, UiDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent),
      sim_(s),
      dialogs_(dialogs),
      run_(s, *this),
      windows_(std::make_unique<SimWindows>(s, [this] { return qprogram_; }))
{
    setWindowTitle("Lurvex");
    platform::setProgramIcon(":/lurvex.svg");   // on this window and every other of the program
    panel_ = new RegisterPanel(view_, qprogram_, qprocessor_, this);
    setCentralWidget(panel_);
    // The window is its fixed panel under the menu bar, neither more nor
    // less: not resizable, so the window manager draws no resize handle
    // along its bottom edge.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    auto makebar = [this](const QRect& frame) {
        auto* bar = new QScrollBar(Qt::Vertical, panel_);
        bar->setGeometry(frame);
        bar->setFocusPolicy(Qt::NoFocus);  // the keys never land in a list
        return bar;
    };
    gprpoint_ = makebar(RegisterPanel::gprscrollbar());
    sfrpoint_ = makebar(RegisterPanel::sfrscrollbar());
    connect(gprpoint_, &QScrollBar::valueChanged, this, [this] { gprprint(); });
    connect(sfrpoint_, &QScrollBar::valueChanged, this, [this] { sfrprint(); });
    buildmenus();
    sim_.setobserver(this);
    loadsettings();
    if (failed_) return;
    placewindow();
}

MainWindow::~MainWindow()
{
    windows_.reset();
    sim_.setobserver(nullptr);
}

// A command runs only while its menu is enabled: Load Program disables the
// menus while it reads, and their shortcuts must not slip through.
QAction* MainWindow::additem(QMenu* menu, const std::string& name, const char* text, const QKeySequence& key,
                        std::function<void()> command)
{
    QAction* a = menu->addAction(text);
    a->setShortcut(key);
    actions_[name] = a;
    if (command)
        connect(a, &QAction::triggered, this, [menu, command = std::move(command)] {
            if (menu->menuAction()->isEnabled()) command();
        });
    return a;
}

QAction* MainWindow::action(const std::string& name) const
{
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::buildmenus()
{
    static constexpr const char* menutexts[] = {"&File", "&Simulation", "&Rate", "&Tools", "&Options", "&Help"};
    for (size_t i = 0; i < menus_.size(); ++i) {
        menus_[i] = menuBar()->addMenu(menutexts[i]);
        actions_["menu" + std::to_string(i + 1)] = menus_[i]->menuAction();
    }
    auto [file, simulation, rate, tools, options, help] = menus_;

    additem(file, "menuload", "&Load Program", Qt::CTRL | Qt::Key_L, [this] { menuload(); });

    menustart_ = additem(simulation, "menustart", "&1 Start", Qt::Key_F1, [this] { run_.start(); });
    menustep_ = additem(simulation, "menustep", "&2 Step", Qt::Key_F2, [this] { run_.step(); });
    menustop_ = additem(simulation, "menustop", "&3 Stop", Qt::Key_F3, [this] { run_.stop(); });

    static constexpr const char* ratetexts[] = {"&1 Step By Step", "&2 Slow", "&3 Normal", "&4 Fast",
                                                "&5 Extremely Fast"};
    static constexpr Qt::Key ratekeys[] = {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5};
    for (int n = 1; n <= 5; ++n) {
        QAction* a = additem(rate, "menuspeed" + std::to_string(n), ratetexts[n - 1], Qt::CTRL | ratekeys[n - 1],
                             [this, n] { run_.setrate(n); });
        a->setCheckable(true);
        speeds_[static_cast<size_t>(n - 1)] = a;
    }

    struct Item {
        const char* name;
        const char* text;
        QKeySequence key;
        std::function<void()> command;
    };
    SimWindows& w = *windows_;
    const Item toolitems[] = {
        {"menumemory", "Program &Memory Viewer", Qt::CTRL | Qt::Key_M, [&w] { w.menumemory(); }},
        {"menueeprom", "&EEPROM Memory Viewer", Qt::CTRL | Qt::Key_E, [&w] { w.menueeprom(); }},
        {"menustack", "Hardware &Stack Viewer", Qt::CTRL | Qt::Key_S, [&w] { w.menustack(); }},
        {"menuperipheraldevices", "Microcontroller &View", Qt::CTRL | Qt::Key_V, [&w] { w.menuperipheraldevices(); }},
        {"menudisassembler", "&Disassembler", Qt::CTRL | Qt::Key_D, [&w] { w.menudisassembler(); }},
        {"menubreakpointsmanager", "&Breakpoints Manager", Qt::CTRL | Qt::Key_B, [&w] { w.menubreakpointsmanager(); }},
        {"menuassembler", "&Assembler", Qt::CTRL | Qt::Key_A, [this] { menuassembler(); }},
        {"menubasic", "BASIC &Compiler", Qt::CTRL | Qt::Key_C, [this] { menubasic(); }},
    };
    const Item helpitems[] = {
        {"menututorial", "Getting Started", {}, [&w] { w.menuhelp(HelpText::GettingStarted); }},
        {"menuhelp", "Help Topics", {}, [&w] { w.menuhelp(HelpText::Topics); }},
        {"menuhelpcomp", "BASIC Compiler Help Topics", {}, [&w] { w.menuhelp(HelpText::Basic); }},
        {"menuabout", "About Lurvex", {}, [&w] { w.menuhelp(HelpText::About); }},
    };
    for (const Item& i : toolitems) additem(tools, i.name, i.text, i.key, i.command)->setEnabled(bool(i.command));
    for (const Item& i : helpitems) additem(help, i.name, i.text, i.key, i.command);

    menusavepositions_ = additem(options, "menusavepositions", "Save Positions", {}, [this] {
        sim_.savepositions = menusavepositions_->isChecked() ? "ON" : "OFF";
        writesetting("Save Positions", sim_.savepositions);
    });
    menusavepositions_->setCheckable(true);
    additem(options, "menuselect", "Select Microcontroller", {}, [this] { menuselect(); });
    additem(options, "menuclock", "Change Clock Frequency", {}, [this] { menuclock(); });
    additem(options, "menuwritetime", "Change EEPROM Write Time", {}, [this] { menuwritetime(); });
    additem(options, "menuconversiontime", "Change A/D Conversion Time", {}, [this] { menuconversiontime(); });
}

void MainWindow::loadsettings()
{
    sim_.lastpath = readlastpath(QDir::homePath().toStdString());
    sim_.savepositions = readsetting("Save Positions", "OFF");
    if (sim_.savepositions == "ON") menusavepositions_->setChecked(true);
    if (sim_.savepositions == "OFF") menusavepositions_->setChecked(false);
    menuschanged();  // Step and Stop disabled
    sim_.clockfreq = static_cast<float>(settingnumber(readsetting("Clock Frequency", "4")));
    sim_.eewritetime = settinginteger(readsetting("EEPROM Write Time", "1000"));
    sim_.adtime = settinginteger(readsetting("A/D Conversion Time", "100"));
    sim_.simrate = settinginteger(readsetting("Simulation Rate", "4"));
    if (sim_.simrate >= 1 && sim_.simrate <= 5) run_.setrate(sim_.simrate);
    sim_.mcumodel = settinginteger(readsetting("Microcontroller Model", "1"));
    setupmodel();
}

void MainWindow::placewindow()
{
    adjustSize();
    if (sim_.savepositions != "OFF") {
        const int left = settinginteger(readsetting("Window1 Left", std::to_string(x() * twipsperpixel)));
        const int top = settinginteger(readsetting("Window1 Top", std::to_string(y() * twipsperpixel)));
        move(left / twipsperpixel, top / twipsperpixel);
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void MainWindow::setupmodel()
{
    const CfgResult r = sim_.setupmodel();
    if (r.status != CfgStatus::Ok) fatal(r.message);
}

// A model file that is missing or damaged ends the program.
void MainWindow::fatal(const std::string& message)
{
    platform::messages().show(platform::MessageKind::Error, "Lurvex", message, platform::MessageButtons::Ok);
    failed_ = true;
    run_.abort();
    hide();
    // Before the event loop runs, the start procedure returns the status;
    // an exit asked for then would end the first loop that starts later.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(1);
}

// The editors' changed text is saved or dropped as the user says before
// anything closes; Cancel, or a save that fails or is cancelled, keeps the
// program open as it was.
bool MainWindow::keepeditorwork()
{
    for (SourceEditor* editor : {static_cast<SourceEditor*>(asmeditor_.data()),
                                 static_cast<SourceEditor*>(basiceditor_.data())}) {
        if (!editor || !sim_.isopen(editor->window())) continue;
        if (!editor->keepwork(Discarding::Close, [this](const std::string& q) { return dialogs_.asksave(q); }))
            return false;
    }
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!keepeditorwork()) {
        event->ignore();
        return;
    }
    if (isMinimized() || isMaximized()) showNormal();
    writesetting("Window1 Left", std::to_string(x() * twipsperpixel));
    writesetting("Window1 Top", std::to_string(y() * twipsperpixel));
    windows_->closeall();
    // Their question was asked above.
    for (SourceEditor* editor : {static_cast<SourceEditor*>(asmeditor_.data()),
                                 static_cast<SourceEditor*>(basiceditor_.data())})
        if (editor) editor->closeasked();
    // A run in progress ends with the window, without its report.
    run_.abort();
    event->accept();
}

template <class E>
static void openeditor(Simulator& sim, QPointer<E>& slot)
{
    if (slot && sim.isopen(slot->window())) {
        slot->showNormal();
        slot->raise();
        slot->activateWindow();
        return;
    }
    slot = new E(sim);
    slot->load();
}

void MainWindow::menuassembler() { openeditor(sim_, asmeditor_); }
void MainWindow::menubasic() { openeditor(sim_, basiceditor_); }

void MainWindow::box(const std::string& text)
{
    platform::messages().show(platform::MessageKind::Information, "Lurvex", text, platform::MessageButtons::Ok);
}

bool MainWindow::refused(std::initializer_list<Guard> guards)
{
    for (Guard g : guards) {
        const char* text = nullptr;
        switch (g) {
        case Guard::Running:
            if (sim_.simrunning) text = "Please stop the simulation first.";
            break;
        case Guard::Disassembler:
            if (sim_.isopen(Window::Disassembler)) text = "Please close Disassembler window first.";
            break;
        case Guard::Breakpoints:
            if (sim_.isopen(Window::Breakpoints)) text = "Please close Breakpoints Manager window first.";
            break;
        case Guard::Basic:
            if (sim_.isopen(Window::BasicCompiler)) text = "Please close BASIC Compiler window first.";
            break;
        case Guard::Assembler:
            if (sim_.isopen(Window::Assembler)) text = "Please close Assembler window first.";
            break;
        }
        if (text) {
            box(text);
            return true;
        }
    }
    return false;
}

void MainWindow::setmenusenabled(bool on)
{
    for (QMenu* m : menus_) m->menuAction()->setEnabled(on);
}

void MainWindow::menuload()
{
    if (refused({Guard::Running, Guard::Disassembler, Guard::Breakpoints})) return;
    const auto file = dialogs_.openfile("Select Program File", "Intel HEX files (*.hex);;All files (*)", sim_.lastpath);
    if (!file) return;
    sim_.lastpath = programfolder(*file);
    writesetting("Last Path", sim_.lastpath);
    setmenusenabled(false);
    pumpevents();
    const HexLoadResult r = sim_.loadprogram(*file);
    pumpevents();
    // A program that did not fit whole is loaded in part and said so.
    const platform::MessageKind kind = !r.ok()          ? platform::MessageKind::Error
                                       : r.beyond > 0 ? platform::MessageKind::Warning
                                                      : platform::MessageKind::Information;
    platform::messages().show(kind, "Lurvex", r.message, platform::MessageButtons::Ok);
    setmenusenabled(true);
}

void MainWindow::menuselect()
{
    if (refused({Guard::Running, Guard::Disassembler, Guard::Breakpoints, Guard::Basic, Guard::Assembler})) return;
    windows_->closeviewers();  // closed whatever the dialog's outcome
    const std::optional<int> chosen = dialogs_.choosemodel(sim_.mcumodel);
    if (!chosen) return;  // Cancel: the model stays as it is
    // As with Load Program, the menus stay disabled while the events run and
    // the model is set up: no run may start under the change.
    setmenusenabled(false);
    pumpevents();
    sim_.mcumodel = *chosen;
    writesetting("Microcontroller Model", std::to_string(*chosen));
    setupmodel();
    setmenusenabled(true);
}

void MainWindow::menusavepositions() { menusavepositions_->trigger(); }

void MainWindow::menuclock()
{
    if (refused({Guard::Running, Guard::Basic, Guard::Assembler})) return;
    const auto answer = dialogs_.inputbox("Lurvex", "Enter new clock frequency [MHz].", clocktext(sim_.clockfreq));
    if (!answer) return;
    if (const auto mhz = acceptedclock(*answer)) {
        sim_.clockfreq = *mhz;
        writesetting("Clock Frequency", clocktext(*mhz));
    }
}

void MainWindow::askcycles(const char* prompt, const char* setting, int& variable)
{
    if (refused({Guard::Running})) return;
    const auto answer = dialogs_.inputbox("Lurvex", prompt, std::to_string(variable));
    if (!answer) return;
    if (const auto cycles = acceptedcycles(*answer)) {
        variable = *cycles;
        writesetting(setting, std::to_string(*cycles));
    }
}

void MainWindow::menuwritetime()
{
    askcycles("Enter new EEPROM write time [clock cycles].", "EEPROM Write Time", sim_.eewritetime);
}

void MainWindow::menuconversiontime()
{
    askcycles("Enter new A/D conversion time [clock cycles].", "A/D Conversion Time", sim_.adtime);
}

// --- refresh calls of the engine ---

void MainWindow::refreshscreen()
{
    if (defer(Screen)) return;
    fillheader(view_, sim_);
    gprprint();
    sfrprint();
    for (int i = 0; i < 5; ++i) pumpevents();
}

void MainWindow::gprprint()
{
    fillgpr(view_, sim_, gprpoint_->value());
    panel_->refresh();
}

void MainWindow::sfrprint()
{
    fillsfr(view_, sim_, sfrpoint_->value());
    panel_->refresh();
}

// At Extremely Fast the viewers are drawn with the main window's paint.
void MainWindow::printprogrammemory()
{
    if (!defer(Memory)) windows_->printprogrammemory();
}

void MainWindow::eepromprint()
{
    if (!defer(Eeprom)) windows_->eepromprint();
}

void MainWindow::printstack()
{
    if (!defer(Stack)) windows_->printstack();
}

void MainWindow::drawlines()
{
    if (!defer(Lines)) windows_->drawlines();
}

void MainWindow::listingprogress(const std::string& label1, const std::string& label2)
{
    windows_->listingprogress(label1, label2);
}

void MainWindow::refreshpic(PinView v)
{
    if (defer(Pins))
        dirtypins_ |= 1u << static_cast<unsigned>(v);
    else
        windows_->refreshpic(v);
}

void MainWindow::flushviews()
{
    const uint32_t d = std::exchange(dirty_, 0);
    const uint32_t pins = std::exchange(dirtypins_, 0);
    if (d & Screen) refreshscreen();
    if (d & Memory) printprogrammemory();
    if (d & Eeprom) eepromprint();
    if (d & Stack) printstack();
    if (d & Lines) drawlines();
    for (PinView v : {PinView::Pins18F8x, PinView::Pins28F87x, PinView::Pins40F87x, PinView::Pins18F62x})
        if (pins & (1u << static_cast<unsigned>(v))) refreshpic(v);
}

void MainWindow::menuspeed1_Click() { run_.setrate(1); }

void MainWindow::showprocessor(const std::string& name)
{
    qprocessor_ = name;
    panel_->update();
}

void MainWindow::showprogram(const std::string& path)
{
    qprogram_ = path;
    panel_->update();
}

void MainWindow::setupscrollbars(ScrollRange gpr, ScrollRange sfr)
{
    auto apply = [](QScrollBar* bar, ScrollRange r, int page) {
        const QSignalBlocker block(bar);
        bar->setRange(1, r.maximum);
        bar->setSingleStep(1);
        bar->setPageStep(page);
        bar->setValue(r.value);
        bar->setEnabled(r.enabled);
    };
    apply(gprpoint_, gpr, gprrows);
    apply(sfrpoint_, sfr, sfrrows);
}

// --- run host ---

void MainWindow::pumpevents() { QCoreApplication::processEvents(); }

void MainWindow::menuschanged()
{
    menustart_->setEnabled(run_.startenabled());
    menustep_->setEnabled(run_.stepenabled());
    menustop_->setEnabled(run_.stopenabled());
}

void MainWindow::tickrate(int rate)
{
    for (int n = 1; n <= 5; ++n) speeds_[static_cast<size_t>(n - 1)]->setChecked(n == rate);
}

void MainWindow::report(const std::string& text) { box(text); }

}  // namespace lurvex
