// The programmer's main window: menus, tool bar with the device list, the
// five buffer tabs holding the code view, the data view and the
// configuration panel, and the status bar.  It is the front end's session
// (device record, programmer record, options, buffers, command line) with
// widgets on top, and the host of the device commands.  The decisions it
// takes without widgets live in programmer/app (programmer_session,
// main_form_rules, selection, config_panel, device_list).
#pragma once

#include "programmer/app/buffer_note.h"
#include "programmer/app/hex_edit_rules.h"
#include "programmer/app/programmer_session.h"
#include "programmer/app/ui/held_focus.h"
#include "programmer/hardware/commands/command_interfaces.h"
#include "programmer/hardware/port_access.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QTabBar;
class QToolBar;
class QToolButton;

namespace brennik {

class DeviceCommands;
class ProgressWindowAdapter;
class ProgressWindow;
class HardwareDialog;
class AboutBox;
class ValueDialog;
class OptionsDialog;
class DevicePositionWindow;
class CompareChooser;
class CompareStepper;
class TzqEditWidget;

// The main window's own keys (besides its menus' shortcuts).
struct TWindowKey {
    enum Kind { None, Buffer, RecentFile, DeviceShortcut };
    Kind Action = None;
    int Number = 0;   // the buffer set (0..4) or the device shortcut (1..4)
    bool operator==(const TWindowKey&) const = default;
};
// The command of a key pressed with exactly these modifiers: Ctrl+1..5 (the
// main keyboard's digits) a buffer set, Alt+F1 the most recent file again,
// Ctrl+F1..F4 a device shortcut.
TWindowKey WindowKeyFor(int key, Qt::KeyboardModifiers modifiers);

class MainWindow : public QMainWindow, public TProgrammerSession, public CommandHost {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // ---- state (the session's, and the window's own) ------------------------
    int DeviceComboIndex = 0;
    bool PlacementPending = false;   // the device position window waits for the first paint
    bool CloseRequested = false;     // closed while a device command ran: closes when it ends

    // ---- seams for tests ---------------------------------------------------
    // Shows a modal dialog and returns its result (QDialog::exec by default).
    std::function<int(QDialog&)> ExecDialog;
    // Opens and closes a port by name, and says why it cannot be used
    // (CheckPort by default).
    std::function<PortProbe(const std::string&)> ProbePort;
    // Whether the interface "Direct I/O" reaches a serial port ("Com1") for
    // this process (DirectIoReaches with the port's table address by
    // default).
    std::function<bool(const std::string&)> DirectIoWorks;

    // ---- start-up, activation, end ------------------------------------------
    void FormCreate();
    // Switches every caption, hint and composed text to `language` (0..6).
    void InitLanguage(int language);
    void Options1Click();
    // The options dialog, made once; the device-list line its shortcut list
    // n (1..4) holds.
    OptionsDialog* EnsureOptionsDialog();
    int ShortcutLine(int shortcut);
    void FormActivate();
    void Exit1Click();

    // ---- commands ------------------------------------------------------------
    // The device list's line chosen; false when the question about unsaved
    // buffers was cancelled (the device and its line stay).
    bool ComboBox4Change(int index);
    // A device item of the Device menu.
    void DeviceItemClick(int number);
    void RecentDeviceClick(QAction* item);
    void Programmer1Click();
    // Toggles "Device Position"; the menu item toggles itself and applies.
    void DevicePosition1Click();
    void ApplyDevicePosition();
    void DeviceInformation1Click();
    void About1Click();
    // The user guide installed with the program.
    std::string GuidePath() const;
    // The code and data views take dropped files while "Enable Drag && Drop" is on.
    void ApplyDragDrop();
    void Contents2Click();
    void Smartcard1Click();
    void Refresh1Click();
    void ShowDevice();
    bool Read1Click();
    bool Write1Click();
    bool WriteConfig1Click();
    bool EraseAll1Click();
    bool BlankCheck1Click();
    bool Verify1Click();
    // "Compare" (Buffer menu): steps through the code words that differ
    // from another buffer's (main_window_compare.cpp).
    void Compare1Click();
    // The device commands with the current options and programmer.
    DeviceCommands& Commands();
    // Selects every device list item whose text is `name` exactly, through
    // the list's change handler; false when the user kept the buffers.
    bool SelectDeviceByName(const std::string& name);
    void Wizard1Click();      // also the tool bar's "Smartcard Wizard"
    void CrdUpload1Click();

    // ---- unsaved work ----------------------------------------------------------------
    // Before `loss` takes the buffers: true when none it takes has unsaved
    // changes, the user discards them, or saves each; false for Cancel (or a
    // save not done), and nothing is taken.  A run without the window asks
    // nothing.
    bool KeepOrSaveBuffers(TBufferLoss loss);

    // ---- file commands -------------------------------------------------------------
    // The open or save dialog: the chosen path ("" for Cancel); type is the
    // filter index (open 1..7, save 1..2) in and out.  A test sets FileDialog.
    std::function<std::string(bool save, int& type)> FileDialog;
    std::string RunFileDialog(bool save, int& type);
    void Open1Click();
    void OpenDataFile1Click();
    bool SaveAs1Click();   // true when the active buffer set was saved
    void RecentFileClick(int index);
    void RebuildRecentFiles();

    // ---- fill and edit dialogs --------------------------------------------------
    void Settings1Click();             // Fill Buffer
    void mclroff1Click();              // Fill Buffer From...
    void FillDataBuffer1Click();       // Fill Data Buffer
    void FillDataBufferFrom1Click();   // Fill Data Buffer From...
    void RichEdit1DblClick();          // edit the code word under the recorded caret
    void Data1DblClick();              // edit the data byte under the recorded caret
    void EditByte1Click();             // Edit Location (code view): at the caret
    void EditByte2Click();             // Edit Location (data view)
    void RecordClick(TzqEditWidget* view);

    // ---- buffers, hex views, keys ------------------------------------------------
    void Buffer11Click(int index);
    void TabControl1Change(int index);
    // The window's own keys.  Which command a key stands for is decided as
    // it is pressed, from the modifiers held then; the command runs as that
    // key is released, whatever was released before it (Ctrl first or the
    // digit first).  A key pressed in another window forgets a pending one.
    void FormKeyDown(const QKeyEvent& key, bool inWindow);
    // True when the released key ran its command.
    bool FormKeyUp(const QKeyEvent& key);
    void RunWindowKey(TWindowKey key);
    // A typed key in a view, through the editing rules.
    void TypeKey(TzqEditWidget* view, char key);
    void PasteHex(TzqEditWidget* view);
    void CopySelection(TzqEditWidget* view);
    void Edit2Click();
    bool ClipboardHasText() const;
    void Paste1Click();         // the ID field's pop-up menu
    void UseChecksum1Click();
    TViewCaret Caret(TzqEditWidget* view) const;
    void SetCaret(TzqEditWidget* view, TViewCaret caret);
    int FirstVisibleLine(TzqEditWidget* view) const;
    int ClickColumn = 1;   // caret of the last click in a view (column from 1)
    int ClickLine = 0;     // (line from 0)

    // ---- views and panel ------------------------------------------------------
    std::string StatusText(int panel) const;
    void SetStatus(int panel, const std::string& text);
    // Panel 1: the programmer and its port, a long port path cut at its
    // start to fit (FitPortStatus), the whole text in its tooltip.
    void ShowProgrammerStatus();
    QAction* Action(const QString& objectName) const;
    QAction* DeviceAction(int number) const;
    // Copies the panel model into its widgets (signals blocked).
    void SyncPanel();
    std::string CodeViewText() const;
    std::string DataViewText() const;

    // CommandHost
    void SetStatusText(const std::string& text) override { SetStatus(0, text); }
    void SetBufferStatusText(const std::string& text) override;
    void SetMainEnabled(bool enabled) override;
    void SetBusyCursor(bool busy) override;
    void FocusCodeView() override;
    void ShowConfig(uint16_t word) override;
    void CreateConfig() override { TProgrammerSession::CreateConfig(); }
    bool IsCodeProtected() override { return Panel.IsCodeProtected(); }
    bool LockBoxChecked(int box) override;
    void ShowCodeBuffer() override;
    void ShowDataBuffer() override;
    void ShowCaption() override { UpdateForm(Buffers.BufferFileName[size_t(Buffers.ActiveBuffer)]); }
    void ClearHighlightRun() override {}
    void Beep() override;
    void Quit() override;
    void ProcessMessages() override;
    void WaitMessages() override;

    // ---- widgets ------------------------------------------------------------
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;   // Open with the recent-files drop-down
    QMenu* PopupMenu4 = nullptr;
    QMenu* PopupMenu1 = nullptr;          // code view
    QMenu* PopupMenu2 = nullptr;          // data view
    QMenu* PopupMenu3 = nullptr;          // ID field
    QComboBox* ComboBox4 = nullptr;
    QTabBar* TabControl1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;       // frame of the views
    TzqEditWidget* RichEdit1 = nullptr;  // code view
    QLabel* Label1 = nullptr;             // heading of the data view
    TzqEditWidget* Data1 = nullptr;      // data view
    QGroupBox* GroupBox1 = nullptr;       // configuration panel
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    std::array<QCheckBox*, 7> CheckBoxes{};
    QLineEdit* Edit1 = nullptr;           // checksum
    QLineEdit* Edit3 = nullptr;           // ID
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    std::array<QLabel*, 3> StatusPanels{};
    QMenu* RecentDevices = nullptr;       // R1
    QMenu* RecentFiles = nullptr;         // RecentFiles1
    QMenu* MoreMenu = nullptr;            // More1

    ProgressWindow* Progress = nullptr;
    HardwareDialog* Hardware = nullptr;
    AboutBox* About = nullptr;
    ValueDialog* ValueEntry = nullptr;
    DevicePositionWindow* PositionWindow = nullptr;
    CompareChooser* CompareForm = nullptr;      // which buffer to compare with
    CompareStepper* CompareStepForm = nullptr;  // Next / Cancel while stepping
    QWidget* Panel1 = nullptr;            // the strip: the other buffer's line
    QLineEdit* Edit4 = nullptr;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // The session's hooks.
    bool WindowVisible() const override { return isVisible(); }
    bool ActionCancelled() const override;
    void UpdateForm(const std::string& fileName) override;
    void SetSmartcard(bool on) override;
    void LanguageChosen(Settings& settings) override;
    void FirstStartDialog() override;
    void DeviceCleared(int number) override;
    void DeviceSet() override;
    void RecentDevicesChanged() override;
    void Started() override;

private:
    void BuildMenus();
    void BuildToolBar();
    void BuildViews();
    void BuildPanel();
    QAction* AddItem(QMenu* menu, const char* name, const char* caption, const QKeySequence& key = {},
                     std::function<void()> run = {});
    bool RunCommand(bool (DeviceCommands::*command)());
    void PlaceCodeView(bool withData);
    void SetUpView(TzqEditWidget* view);
    void FillCommand(bool code, bool range);
    // Rebuilds the code or data view from the buffer with its first visible
    // line kept and the caret put at `caret` (the code view also shows the
    // configuration word again).
    void ShowKeepingPlace(bool code, TViewCaret caret);
    // Status panel 0's note about the active buffer set goes once the set
    // shown or its words are no longer those it spoke of.
    TBufferNote::Subject NoteSubject();
    void FollowBufferNote();
    TBufferNote bufferNote_;
    bool quitting_ = false;   // the program ends: no window close is the user's
    void BuildCompare();
    // Shows one difference and waits; true for Next.
    bool ShowDifference(int word, int other);
    // The views' text not built yet in a run without the window.
    bool codeViewOwed_ = false, dataViewOwed_ = false;
    bool firstStart_ = false;   // the hardware dialog of the first start is open
    // The tool bar's drawn glyphs, set on the buttons when the window is first
    // shown: a run without the window never draws them.
    std::vector<std::function<void()>> glyphsOwed_;
    void EditLocation(bool code);
    // A key typed into a view (the editor's key-press event): the rules
    // decide; the key itself is always consumed.
    void ViewKeyPress(TzqEditWidget* view, char& key);

    // The window key pressed and not yet released, and its command.
    struct PressedKey {
        int Key = 0;
        quint32 ScanCode = 0;
        TWindowKey Command;
    } pressedKey_;

    std::map<QString, QAction*> actions_;
    std::map<int, QAction*> deviceActions_;
    CommandOptions commandOptions_;
    CommandProgrammer commandProgrammer_;
    std::unique_ptr<ProgressWindowAdapter> progress_;
    std::unique_ptr<DeviceCommands> commands_;
    int busyCursors_ = 0;
    HeldFocus heldFocus_;   // the control that had the focus as a command took the input away
    int commandDepth_ = 0;   // device commands running (RunCommand)
};

inline MainWindow* MainForm = nullptr;

}  // namespace brennik
