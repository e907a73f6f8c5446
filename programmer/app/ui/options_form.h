// The options dialog: ten pages of check boxes, lists and choices that edit
// the main window's options.  Loading from and reading back into the
// options record are plain functions of the dialog; the main window's
// Options command (main_window_options.cpp) shows it and applies OK.
#pragma once

#include "programmer/app/ui/main_window.h"

#include <QDialog>

#include <array>
#include <utility>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace brennik {

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit OptionsDialog(const std::vector<std::string>& deviceLines, QWidget* parent = nullptr);

    // The pages; their own one-row tab bar is hidden in favour of PageBar,
    // which shows every page's tab in as many rows as the texts need.
    QTabWidget* PageControl1;
    QWidget* PageBar;
    std::vector<QToolButton*> PageTabs;
    // Takes the tab texts of the pages, lays the tabs out in rows and gives
    // the pages the room below them.
    void LayOutPages();
    std::array<QCheckBox*, 16> CheckBoxes{};        // CheckBox1..CheckBox16
    std::array<QComboBox*, 8> ComboBoxes{};         // ComboBox1..ComboBox8
    std::array<QGroupBox*, 3> RadioGroups{};        // RadioGroup1..RadioGroup3
    std::array<std::vector<QRadioButton*>, 3> RadioItems;
    QPushButton* Button1;  // Cancel
    QPushButton* Button2;  // OK
    bool RestartPending = false;
    // Whether this process may use the port-access driver (DriverUsable by
    // default): "Enable NT/2000 Driver" is offered only then.
    std::function<bool()> DriverUsable;
    std::array<int, 4> ShortcutIndex{};
    bool Loading = false;

    QCheckBox* CheckBox(int n) const { return CheckBoxes[size_t(n - 1)]; }
    QComboBox* ComboBox(int n) const { return ComboBoxes[size_t(n - 1)]; }
    int RadioIndex(int group) const;
    void SetRadioIndex(int group, int index);

    // Steps 1 to 3 of the command: the controls from the options, the
    // smartcard ports that opened ("COM1".."COM4").
    void Load(const TOptions& o, bool powerControl, const std::vector<std::string>& ports);
    // The options as the controls give them (the OK path).
    TOptions Read(const TOptions& before) const;
    bool PowerControlChecked() const;
    // The shortcut lists start at the stored lines.
    void SetShortcuts(const std::array<int, 4>& lines);

    void CheckBox10Click(bool checked);
    void ShortcutChange(int list, int line);
    void CheckBox13Click(bool checked);

    // Each page's controls in their Tab order.
    std::vector<std::vector<QWidget*>> PageControls;
    // The first control of a page that takes the focus (enabled).
    QWidget* FirstControl(int page) const;
    // Shows a page with the focus on its first control, or on its tab
    // when the focus was on the tabs.
    void ShowPage(int page, bool focusTab = false);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PageShown(int index);
};

// The page keys: Ctrl+Tab and Ctrl+Shift+Tab go round all pages in their
// order from any control; the arrows step along the tabs (across their
// rows) while a tab has the focus, and stop at the first and the last.
enum class PageKey { NextPage, PreviousPage, Left, Right, Up, Down };
int PageAfterKey(int current, int count, PageKey key);

// The rows of a multi-row tab bar: tabs of the given widths, in order,
// filled into rows no wider than `room`; each row lists its tabs' indexes.
std::vector<std::vector<int>> TabRows(const std::vector<int>& widths, int room);

// The smartcard port stored from the chosen line: the digits after "COM",
// 1 when no port was listed.
int SmartPortFromLine(const std::string& line);

}  // namespace brennik

namespace brennik {

// The values OK stores, in the order they are written (UsesDriver last,
// only where the driver option exists).
std::vector<std::pair<std::string, std::string>> OptionsToStore(const TOptions& o, bool powerControl,
                                                                const std::array<int, 4>& shortcuts);

}  // namespace brennik
