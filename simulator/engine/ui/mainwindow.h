// The simulator's main window: the register views, the menus of the
// simulation commands and the owner of the program's life.
#pragma once

#include "simulator/engine/simulator.h"
#include "simulator/engine/ui/registerview.h"
#include "simulator/engine/ui/runcontrol.h"
#include "simulator/engine/ui/uidialogs.h"
#include "simulator/tools/ui/editorwindows.h"
#include "simulator/windows/simwindows.h"

#include <QPointer>

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

class QAction;
class QKeySequence;
class QMenu;
class QScrollBar;

namespace lurvex {

class RegisterPanel;

class MainWindow final : public QMainWindow, public RunHost {
public:
    // Reads the settings and sets the stored model up; when its model file
    // is missing or damaged the message is shown and `failed` is set.
    MainWindow(Simulator& s, UiDialogs& dialogs, QWidget* parent = nullptr);
    ~MainWindow() override;

    bool failed() const { return failed_; }
    const RegisterView& view() const { return view_; }
    const std::string& qprogram() const { return qprogram_; }
    const std::string& qprocessor() const { return qprocessor_; }
    RunControl& run() { return run_; }
    QScrollBar* gprpoint() const { return gprpoint_; }
    QScrollBar* sfrpoint() const { return sfrpoint_; }
    SimWindows& windows() { return *windows_; }
    // The source editors (Tools: Assembler, BASIC Compiler); an open one is
    // brought to the front.
    void menuassembler();
    void menubasic();
    AsmEditor* asmeditor() const { return asmeditor_; }
    BasicEditor* basiceditor() const { return basiceditor_; }

    // Menu commands (the menu items trigger these).
    void menuload();
    void menuselect();
    void menusavepositions();
    void menuclock();
    void menuwritetime();
    void menuconversiontime();

    // Menu items by their names: menu1..menu6, menuload, menustart, menustep,
    // menustop, menuspeed1..5, menusavepositions, menuselect, menuclock, ...
    QAction* action(const std::string& name) const;

    // SimObserver
    void refreshscreen() override;
    void printprogrammemory() override;
    void eepromprint() override;
    void printstack() override;
    void drawlines() override;
    void refreshpic(PinView v) override;
    void menuspeed1_Click() override;
    void showprocessor(const std::string& name) override;
    void showprogram(const std::string& path) override;
    void setupscrollbars(ScrollRange gpr, ScrollRange sfr) override;
    void listingprogress(const std::string& label1, const std::string& label2) override;

    // RunHost
    void pumpevents() override;
    void menuschanged() override;
    void tickrate(int rate) override;
    void report(const std::string& text) override;
    void flushviews() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Guard { Running, Disassembler, Breakpoints, Basic, Assembler };
    enum View : uint32_t { Screen = 1, Memory = 2, Eeprom = 4, Stack = 8, Lines = 16, Pins = 32 };

    void buildmenus();
    QAction* additem(QMenu* menu, const std::string& name, const char* text, const QKeySequence& key,
                     std::function<void()> command = {});
    void loadsettings();
    void placewindow();
    void setupmodel();
    void fatal(const std::string& message);
    bool refused(std::initializer_list<Guard> guards);
    void box(const std::string& text);
    void gprprint();
    void sfrprint();
    // At Extremely Fast a refresh only notes the view for the next paint.
    bool defer(uint32_t view)
    {
        if (!run_.deferring()) return false;
        dirty_ |= view;
        return true;
    }
    void setmenusenabled(bool on);
    void askcycles(const char* prompt, const char* setting, int& variable);
    // Asks for each editor whose text changed whether to save it; false
    // when the user cancels or a save does not happen.
    bool keepeditorwork();

    Simulator& sim_;
    UiDialogs& dialogs_;
    RunControl run_;
    std::unique_ptr<SimWindows> windows_;
    QPointer<AsmEditor> asmeditor_;
    QPointer<BasicEditor> basiceditor_;
    RegisterView view_;
    std::string qprogram_, qprocessor_;
    RegisterPanel* panel_ = nullptr;
    QScrollBar* gprpoint_ = nullptr;
    QScrollBar* sfrpoint_ = nullptr;
    std::array<QMenu*, 6> menus_{};
    std::array<QAction*, 5> speeds_{};
    std::map<std::string, QAction*> actions_;
    QAction *menustart_ = nullptr, *menustep_ = nullptr, *menustop_ = nullptr, *menusavepositions_ = nullptr;
    uint32_t dirty_ = 0;
    uint32_t dirtypins_ = 0;
    bool failed_ = false;
};

}  // namespace lurvex
