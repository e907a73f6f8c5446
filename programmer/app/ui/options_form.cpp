/*
 * Builds and runs a fixed-size options dialog whose ten pages sit in a QTabWidget with its own tab
 * bar hidden, while a separate bar of checkable tool buttons, laid out in as many rows as their
 * texts need, selects the pages. The constructor creates every page, check box, list and radio
 * group, wires their signals, chains the Tab order and installs the dialog as event filter on
 * every child so Ctrl+Tab and the arrow keys switch pages. Load copies an options record into the
 * controls under the Loading flag, and Read copies them back over a given record. OptionsToStore
 * turns a record into the ordered name/value pairs that are written. LayOutPages measures the tab
 * texts, so it runs after the language is applied: once in the constructor and again at every
 * showing.
 */
#include "programmer/app/ui/options_form.h"

#include "platform/services.h"
#include "programmer/app/settings.h"
#include "programmer/app/ui/language_apply.h"
#include "programmer/app/ui/progress_form.h"
#include "programmer/app/ui/window_buttons.h"
#include "programmer/devices/device_list.h"
#include "programmer/hardware/driver.h"
#include "programmer/lang/lang.h"
#include "programmer/lang/window_texts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace brennik {
namespace {

// Entries of both drag & drop lists; CodeType and DataType are indexes into these seven entries,
// which is why Load clamps them to 0..6.
const char* const kFileTypes[] = {"IHX8 files",       "IHX16 files",   "Binary files",   "Object files",
                                  "Motorola S files", "Eeprom files",  "Any file (Auto)"};

// Page order, with each page's object name and the check boxes, lists and
// labels on it (captions come from the language table).
struct Page {
    // Object name of the page widget; also the key of the constructor's page and extra-controls
    // maps, and the initial tab text.
    const char* name;
    // One-based check box numbers as used by CheckBox(n), placed top to bottom and opening the
    // page's Tab order.
    std::vector<int> boxes;
    const char* heading;  // the label at the top of the page
};
// Array position is the page index shared by PageControl1, PageTabs, PageControls and the page
// keys, so object names do not follow the index (TabSheet4 is index 2, TabSheet9 is index 9).
// Across all pages each box number 1..16 appears exactly once, so every CheckBoxes slot gets
// filled.
const Page kPages[] = {
    {"TabSheet1", {1, 2, 3, 6}, "Label2"},   {"TabSheet2", {4, 5}, "Label1"},
    {"TabSheet4", {9, 11}, "Label3"},        {"TabSheet3", {7, 8}, "Label4"},
    {"TabSheet5", {}, "Label6"},             {"TabSheet6", {13}, "Label5"},
    {"TabSheet7", {15}, "Label11"},          {"TabSheet8", {}, "Label15"},
    {"TabSheet10", {14}, "Label14"},         {"TabSheet9", {10, 12, 16}, "Label17"},
};

// The caption is set later through the object name; every label is 16 px high.
QLabel* AddLabel(QWidget* page, const char* name, int x, int y, int w = 349)
{
    auto* l = new QLabel(page);
    l->setObjectName(name);
    l->setGeometry(x, y, w, 16);
    return l;
}

}  // namespace

// Greedy fill in order: a new row starts when the next width would push the current row past room,
// but only if that row already holds a tab, so a tab wider than room gets a row of its own rather
// than leaving an empty one. Example with widths 120, 30, 90, 10 and room 120: 120 fills row 0;
// 120+30 exceeds it, so 30 opens row 1; 30+90 is exactly 120; 130 would exceed, so 10 opens row 2.
// No widths give no rows.
std::vector<std::vector<int>> TabRows(const std::vector<int>& widths, int room)
{
    std::vector<std::vector<int>> rows;
    int used = 0;
    for (int i = 0; i < int(widths.size()); ++i) {
        // The rows.empty() test opens the first row unconditionally.
        if (rows.empty() || (used + widths[size_t(i)] > room && !rows.back().empty())) {
            rows.emplace_back();
            used = 0;
        }
        rows.back().push_back(i);
        used += widths[size_t(i)];
    }
    return rows;
}

// Next and previous wrap around; the arrows clamp at the ends. Adding count before subtracting
// keeps the operand non-negative, so with 10 pages PreviousPage from 0 gives (0+10-1)%10 = 9. A
// count of zero or less returns 0.
int PageAfterKey(int current, int count, PageKey key)
{
    if (count <= 0) return 0;
    switch (key) {
    case PageKey::NextPage: return (current + 1) % count;
    case PageKey::PreviousPage: return (current + count - 1) % count;
    case PageKey::Left:
    case PageKey::Up: return std::max(current - 1, 0);
    case PageKey::Right:
    case PageKey::Down: return std::min(current + 1, count - 1);
    }
    // Reached only for a value outside the enumerators; the page stays as it is.
    return current;
}

// Any line shorter than three characters, the empty one included, gives 1; otherwise everything
// after the first three characters is parsed, with 1 passed as ParseInteger's default, so "COM3"
// gives 3.
int SmartPortFromLine(const std::string& line)
{
    if (line.size() < 3) return 1;
    return ParseInteger(line.substr(3), 1);
}

OptionsDialog::OptionsDialog(const std::vector<std::string>& deviceLines, QWidget* parent) : QDialog(parent)
{
    // Default check; tests replace it before Load consults it.
    DriverUsable = &brennik::DriverUsable;
    setObjectName("Form16");
    setFixedSize(377, 294);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setGeometry(8, 8, 361, 245);
    // PageBar's tool buttons stand in for this bar.
    PageControl1->tabBar()->hide();
    // Its hidden tab bar is no Tab stop (Tab would stick before it).
    PageControl1->tabBar()->setFocusPolicy(Qt::NoFocus);
    PageControl1->setFocusPolicy(Qt::NoFocus);
    PageBar = new QWidget(this);
    PageBar->setObjectName("PageBar");
    std::map<std::string, QWidget*> pages;
    for (const Page& p : kPages) {
        auto* page = new QWidget;
        page->setObjectName(p.name);
        PageControl1->addTab(page, p.name);
        // Each page gets a checkable, auto-exclusive tool button; a click selects the page by an
        // index captured here, and PageShown then marks the button.
        auto* tab = new QToolButton(PageBar);
        tab->setObjectName(QString(p.name) + "Tab");
        tab->setCheckable(true);
        tab->setAutoExclusive(true);
        tab->setFocusPolicy(Qt::StrongFocus);
        // Equals the position in kPages, since the pages are added in array order.
        const int index = PageControl1->count() - 1;
        connect(tab, &QToolButton::clicked, this, [this, index] { PageControl1->setCurrentIndex(index); });
        PageTabs.push_back(tab);
        pages[p.name] = page;
        AddLabel(page, p.heading, 6, 8);
        int y = 30;
        for (int n : p.boxes) {
            auto* box = new QCheckBox(page);
            box->setObjectName(QString("CheckBox%1").arg(n));
            box->setGeometry(16, y, 320, 18);
            // Boxes are spaced 22 px apart from y 30.
            CheckBoxes[size_t(n - 1)] = box;
            y += 22;
        }
    }
    // The eight lists start as children of the dialog and are moved onto their pages below with
    // setParent.
    for (int n = 1; n <= 8; ++n) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString("ComboBox%1").arg(n));
        ComboBoxes[size_t(n - 1)] = c;
    }
    // Shortcuts.
    QWidget* shortcuts = pages["TabSheet5"];
    // ComboBox1..4 hold the device lines; each list reports its own 0-based position i to
    // ShortcutChange.
    static const char* const ctrl[] = {"Label7", "Label8", "Label9", "Label10"};
    for (int i = 0; i < 4; ++i) {
        AddLabel(shortcuts, ctrl[i], 16, 34 + i * 28, 70);
        QComboBox* c = ComboBox(i + 1);
        c->setParent(shortcuts);
        c->setGeometry(96, 30 + i * 28, 240, 22);
        for (const std::string& line : deviceLines) c->addItem(QString::fromStdString(line));
        // activated is emitted only on a user's choice, not on setCurrentIndex, so SetShortcuts
        // and ShortcutChange's own snap-back do not call back into ShortcutChange.
        connect(c, &QComboBox::activated, this, [this, i](int line) { ShortcutChange(i, line); });
    }
    // Drag & drop file types.
    QWidget* drop = pages["TabSheet6"];
    AddLabel(drop, "Label12", 16, 60);
    AddLabel(drop, "Label13", 16, 110);
    // ComboBox5 is the code type at y 78, ComboBox6 the data type at y 128.
    for (int n : {5, 6}) {
        QComboBox* c = ComboBox(n);
        c->setParent(drop);
        c->setGeometry(16, n == 5 ? 78 : 128, 200, 22);
        for (const char* t : kFileTypes) c->addItem(t);
    }
    // Enables the two file-type lists only while drag & drop is on.
    connect(CheckBox(13), &QCheckBox::toggled, this, &OptionsDialog::CheckBox13Click);
    // Language.
    QWidget* language = pages["TabSheet8"];
    AddLabel(language, "Label16", 16, 40, 80);
    ComboBox(7)->setParent(language);
    ComboBox(7)->setGeometry(100, 36, 160, 22);
    // Only the item count is set here; the items are added with empty text.
    for (int i = 0; i < kLanguageCount; ++i) ComboBox(7)->addItem(QString());
    // Radio groups: priority (Misc), frequency and device (Smartcard).
    auto group = [this](int n, QWidget* page, const QRect& at, const std::vector<const char*>& items) {
        auto* g = new QGroupBox(page);
        g->setObjectName(QString("RadioGroup%1").arg(n));
        g->setGeometry(at);
        auto* buttons = new QButtonGroup(g);
        int y = 18;
        for (const char* item : items) {
            auto* r = new QRadioButton(QString::fromUtf8(item), g);
            r->setGeometry(10, y, at.width() - 20, 18);
            buttons->addButton(r);
            RadioItems[size_t(n - 1)].push_back(r);
            y += 20;
        }
        RadioGroups[size_t(n - 1)] = g;
    };
    // Misc: the boxes across the page, the priority below them.
    group(1, pages["TabSheet9"], QRect(16, 96, 200, 86), {"Normal", "High", "Realtime"});
    QWidget* smart = pages["TabSheet7"];
    // Group 2 gives Freq as an index; in group 3, index 1 means SmartWiz (see Load and Read).
    group(2, smart, QRect(16, 90, 140, 64), {"6 MHz", "3.58 MHz"});
    group(3, smart, QRect(170, 90, 140, 64), {"16F84", "16C84"});
    AddLabel(smart, "Label18", 16, 60, 60);
    ComboBox(8)->setParent(smart);
    ComboBox(8)->setGeometry(80, 56, 100, 22);
    CheckBox(15)->move(16, 30);
    // Connected to clicked rather than toggled, so the setChecked calls in Load do not run the
    // driver questions.
    connect(CheckBox(10), &QCheckBox::clicked, this, &OptionsDialog::CheckBox10Click);

    Button2 = new QPushButton(this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(212, 262, 75, 25);
    Button2->setDefault(true);
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
    Button1 = new QPushButton(this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(294, 262, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    // Keeps the tab buttons' checked state and focus policy in step with the current page, however
    // the page changes.
    connect(PageControl1, &QTabWidget::currentChanged, this, &OptionsDialog::PageShown);

    // Tab order: the current page's tab, the page's controls from the top,
    // OK, Cancel.  Only the current page's tab is a Tab stop; the arrows
    // move between the tabs.
    std::map<std::string, std::vector<QWidget*>> extra = {
        {"TabSheet5", {ComboBox(1), ComboBox(2), ComboBox(3), ComboBox(4)}},
        {"TabSheet6", {ComboBox(5), ComboBox(6)}},
        {"TabSheet7", {ComboBox(8)}},
        {"TabSheet8", {ComboBox(7)}},
    };
    // The radios follow the lists, so the Smartcard page tabs through the port list, then the
    // frequency radios, then the device radios; the priority radios follow the Misc boxes.
    for (auto* radio : RadioItems[1]) extra["TabSheet7"].push_back(radio);
    for (auto* radio : RadioItems[2]) extra["TabSheet7"].push_back(radio);
    for (auto* radio : RadioItems[0]) extra["TabSheet9"].push_back(radio);
    // The chain starts with every tab, but PageShown leaves only the current one as a Tab stop.
    std::vector<QWidget*> chain(PageTabs.begin(), PageTabs.end());
    for (const Page& p : kPages) {
        std::vector<QWidget*> controls;
        for (int n : p.boxes) controls.push_back(CheckBox(n));
        for (QWidget* w : extra[p.name]) controls.push_back(w);
        chain.insert(chain.end(), controls.begin(), controls.end());
        // PageControls[i] belongs to page i; FirstControl and ShowPage rely on that.
        PageControls.push_back(std::move(controls));
    }
    chain.push_back(Button2);
    chain.push_back(Button1);
    // Links tabs, each page's controls, OK and Cancel pairwise; the focus chain passes over
    // widgets that cannot take the focus, such as those on hidden pages.
    for (size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
    // The page keys work wherever the focus is.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    // The language goes first so LayOutPages measures the translated tab texts; PageShown is
    // called directly because currentChanged does not fire for the page already current.
    ApplyLanguage(this, CurrentLanguage());
    LayOutPages();
    PageShown(PageControl1->currentIndex());
    AskWindowButtons(this, {.close = true, .systemMenu = true});   // a close box only
}

// Checks only the tab at index and makes it the only StrongFocus tab; the others take the focus
// only by click.
void OptionsDialog::PageShown(int index)
{
    for (int i = 0; i < int(PageTabs.size()); ++i) {
        PageTabs[size_t(i)]->setChecked(i == index);
        PageTabs[size_t(i)]->setFocusPolicy(i == index ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

// Returns nullptr for an out-of-range page or when no control there is enabled and accepts Tab
// focus. For example, on page 9 with CheckBox10 disabled the result is CheckBox12.
QWidget* OptionsDialog::FirstControl(int page) const
{
    if (page < 0 || page >= int(PageControls.size())) return nullptr;
    for (QWidget* w : PageControls[size_t(page)])
        if (w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) return w;
    return nullptr;
}

// page must be a valid index, since PageTabs is indexed unchecked; the tab takes the focus when
// FirstControl finds nothing.
void OptionsDialog::ShowPage(int page, bool focusTab)
{
    PageControl1->setCurrentIndex(page);
    QWidget* target = focusTab ? PageTabs[size_t(page)] : FirstControl(page);
    if (!target) target = PageTabs[size_t(page)];
    target->setFocus(Qt::TabFocusReason);
}

bool OptionsDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Everything but key presses goes to the base class.
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad modifier is dropped so keypad arrows count as plain arrows.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const int count = PageControl1->count();
    const int current = PageControl1->currentIndex();
    // Ctrl+Tab and Ctrl+Shift+Tab (which arrives as Backtab).
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (mods & Qt::ControlModifier) &&
        !(mods & (Qt::AltModifier | Qt::MetaModifier))) {
        // Shift is honoured whether it arrives as Backtab or as Tab with Shift held.
        const bool back = key->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
        // Consumed so the ordinary focus chain does not also move.
        ShowPage(PageAfterKey(current, count, back ? PageKey::PreviousPage : PageKey::NextPage));
        return true;
    }
    const auto tab = std::find(PageTabs.begin(), PageTabs.end(), watched);
    // Arrows switch pages only while a tab button holds the focus with no modifiers; elsewhere
    // they reach the control itself, such as a list or a radio.
    if (tab != PageTabs.end() && mods == Qt::NoModifier) {
        static const std::map<int, PageKey> arrows = {{Qt::Key_Left, PageKey::Left},
                                                      {Qt::Key_Right, PageKey::Right},
                                                      {Qt::Key_Up, PageKey::Up},
                                                      {Qt::Key_Down, PageKey::Down}};
        if (const auto arrow = arrows.find(key->key()); arrow != arrows.end()) {
            ShowPage(PageAfterKey(current, count, arrow->second), true);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Copies each page's tab text onto its button and measures it with mnemonic ampersands removed (an
// & not followed by another &) plus 12 px padding. The tabs are then placed in the rows TabRows
// gives for the 361 px width.
void OptionsDialog::LayOutPages()
{
    // The pages keep their height below however many rows of tabs there are:
    // the dialog grows by the rows beyond the first.
    constexpr int kLeft = 8, kTop = 8, kRoom = 361, kPagesHeight = 215, kRowHeight = 22, kPadding = 12;
    std::vector<int> widths;
    for (int i = 0; i < int(PageTabs.size()); ++i) {
        QToolButton* tab = PageTabs[size_t(i)];
        tab->setText(PageControl1->tabText(i));
        widths.push_back(tab->fontMetrics().horizontalAdvance(tab->text().remove(QRegularExpression("&(?!&)"))) +
                         kPadding);
    }
    const auto rows = TabRows(widths, kRoom);
    for (size_t r = 0; r < rows.size(); ++r) {
        int used = 0;
        for (int i : rows[r]) used += widths[size_t(i)];
        // Each row fills the width; the extra room is shared out.
        const int extra = kRoom - used;
        int x = 0;
        for (size_t k = 0; k < rows[r].size(); ++k) {
            const int i = rows[r][k];
            // The spare room is shared evenly, and the first extra % size tabs get one more pixel.
            // Example: a row of three tabs using 350 px leaves 11, shared as 4, 4 and 3, so the
            // row ends at 361.
            const int share = extra / int(rows[r].size()) + (int(k) < extra % int(rows[r].size()) ? 1 : 0);
            PageTabs[size_t(i)]->setGeometry(x, int(r) * kRowHeight, widths[size_t(i)] + share, kRowHeight);
            x += widths[size_t(i)] + share;
        }
    }
    const int barHeight = int(rows.size()) * kRowHeight;
    PageBar->setGeometry(kLeft, kTop, kRoom, barHeight);
    PageControl1->setGeometry(kLeft, kTop + barHeight, kRoom, kPagesHeight);
    // With one row: 8 + 22 + 215 + 9 = 254 for the buttons, and the dialog becomes 254 + 25 + 8 =
    // 287 high.
    const int buttons = kTop + barHeight + kPagesHeight + 9;
    Button2->move(Button2->x(), buttons);
    Button1->move(Button1->x(), buttons);
    setFixedSize(377, buttons + 25 + 8);
    // Keeps the current page's tab marked after the relayout.
    if (const int current = PageControl1->currentIndex(); current >= 0) PageTabs[size_t(current)]->setChecked(true);
}

void OptionsDialog::showEvent(QShowEvent* event)
{
    // The language may have changed since construction.
    LayOutPages();   // the tab texts follow the language
    // In the middle of the screen at every opening, wherever the window
    // manager put it before (the dialog does not move itself after that).
    CentreOnScreen(this);
    QDialog::showEvent(event);
    // The dialog opens with the focus on the current page's first control,
    // marked as the keyboard's.
    if (QWidget* first = FirstControl(PageControl1->currentIndex())) first->setFocus(Qt::TabFocusReason);
    setAttribute(Qt::WA_KeyboardFocusChange);
}

// group is 1-based; returns the checked radio's position, or 0 when none is checked.
int OptionsDialog::RadioIndex(int group) const
{
    const auto& items = RadioItems[size_t(group - 1)];
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->isChecked()) return int(i);
    return 0;
}

// The index is clamped, so a stored priority of 5 selects Realtime, position 2.
void OptionsDialog::SetRadioIndex(int group, int index)
{
    const auto& items = RadioItems[size_t(group - 1)];
    items[size_t(std::clamp(index, 0, int(items.size()) - 1))]->setChecked(true);
}

// Also resets ShortcutIndex, the last valid line that ShortcutChange snaps back to.
void OptionsDialog::SetShortcuts(const std::array<int, 4>& lines)
{
    for (int i = 0; i < 4; ++i) {
        // A line outside the list or a separator line is the first line.
        QComboBox* c = ComboBox(i + 1);
        int line = lines[size_t(i)];
        if (line < 0 || line >= c->count() || c->itemText(line).toStdString() == TDeviceList::kSeparator) line = 0;
        ComboBox(i + 1)->setCurrentIndex(line);
        ShortcutIndex[size_t(i)] = line;
    }
}

// Loading makes CheckBox10Click ignore changes made here, and the dialog reopens on the first
// page. CheckBox13Click is called directly because toggled fires only on a change, so the lists
// would otherwise keep a stale enabled state.
void OptionsDialog::Load(const TOptions& o, bool powerControl, const std::vector<std::string>& ports)
{
    Loading = true;
    PageControl1->setCurrentIndex(0);
    const std::pair<int, bool> boxes[] = {
        {1, o.Progging},   {2, o.Erasing},    {3, o.Overwrite},   {6, o.Warning},     {4, o.IDCheck},
        {5, o.ConfigCheck}, {9, o.EnableMCLR}, {11, !o.ByteWrite}, {7, o.Verify},      {8, o.VerDurProg},
        {13, o.DragDrop},  {15, o.SmartMouse}, {14, o.Shell},     {12, powerControl}, {16, o.OutHigh},
    };
    for (auto [n, on] : boxes) CheckBox(n)->setChecked(on);
    CheckBox13Click(o.DragDrop);
    ComboBox(5)->setCurrentIndex(std::clamp(o.CodeType, 0, 6));
    ComboBox(6)->setCurrentIndex(std::clamp(o.DataType, 0, 6));
    SetRadioIndex(3, o.SmartWiz ? 1 : 0);
    SetRadioIndex(2, o.Freq);
    SetRadioIndex(1, o.Priority);
    ComboBox(7)->setCurrentIndex(ValidLanguage(o.Language));
    // Offered only to a process the kernel grants direct port access; the
    // hint says what it does here.
    const bool driver = IsWindowsNT() && DriverUsable && DriverUsable();
    CheckBox(10)->setEnabled(driver);
    CheckBox(10)->setChecked(driver && o.UsesDriver);
    CheckBox(10)->setToolTip(QString::fromStdString(Say(kDriverOptionHint, {LangText(200)})));
    ComboBox(8)->clear();
    for (const std::string& p : ports) ComboBox(8)->addItem(QString::fromStdString(p));
    // The first port is selected unless the stored one, formed as "COM" plus SmartPort, is in the
    // list.
    ComboBox(8)->setCurrentIndex(0);
    const int stored = ComboBox(8)->findText(QString("COM%1").arg(o.SmartPort));
    if (stored >= 0) ComboBox(8)->setCurrentIndex(stored);
    // Clears a restart request left from an earlier opening.
    RestartPending = false;
    Loading = false;
}

// Starts from before, so fields not read here, such as Language, keep before's values.
TOptions OptionsDialog::Read(const TOptions& before) const
{
    TOptions o = before;
    o.Progging = CheckBox(1)->isChecked();
    o.Erasing = CheckBox(2)->isChecked();
    o.Overwrite = CheckBox(3)->isChecked();
    o.Warning = CheckBox(6)->isChecked();
    o.IDCheck = CheckBox(4)->isChecked();
    o.ConfigCheck = CheckBox(5)->isChecked();
    o.EnableMCLR = CheckBox(9)->isChecked();
    // Inverted: CheckBox11 on means page writes, stored as ByteWrite false.
    o.ByteWrite = !CheckBox(11)->isChecked();
    o.Verify = CheckBox(7)->isChecked();
    o.VerDurProg = CheckBox(8)->isChecked();
    o.DragDrop = CheckBox(13)->isChecked();
    o.CodeType = ComboBox(5)->currentIndex();
    o.DataType = ComboBox(6)->currentIndex();
    o.SmartMouse = CheckBox(15)->isChecked();
    o.SmartWiz = RadioIndex(3) == 1;
    o.Freq = RadioIndex(2);
    o.Shell = CheckBox(14)->isChecked();
    o.Priority = RadioIndex(1);
    o.UsesDriver = CheckBox(10)->isChecked();
    o.OutHigh = CheckBox(16)->isChecked();
    o.SmartPort = SmartPortFromLine(ComboBox(8)->currentText().toStdString());
    return o;
}

bool OptionsDialog::PowerControlChecked() const { return CheckBox(12)->isChecked(); }

// Ignored while Loading. Checking asks a two-part question, and Yes sets RestartPending and
// accepts the dialog at once; No leaves the box checked with no restart. Unchecking while visible
// asks again, and Yes stops and removes the driver service.
void OptionsDialog::CheckBox10Click(bool checked)
{
    if (Loading) return;
    RestartPending = false;
    if (checked) {
        if (platform::askYesNo(LangText(130) + "\n\n" + LangText(131))) {
            RestartPending = true;
            accept();
        }
    } else if (isVisible() && platform::askYesNo(LangText(132))) {
        StopDriverService();
        RemoveDriverService();
    }
}

void OptionsDialog::ShortcutChange(int list, int line)
{
    QComboBox* c = ComboBox(list + 1);
    if (c->itemText(line).toStdString() == TDeviceList::kSeparator)
        c->setCurrentIndex(ShortcutIndex[size_t(list)]);
    else
        ShortcutIndex[size_t(list)] = line;
}

void OptionsDialog::CheckBox13Click(bool checked)
{
    ComboBox(5)->setEnabled(checked);
    ComboBox(6)->setEnabled(checked);
}

}  // namespace brennik

namespace brennik {

// Booleans become "1" or "0" and numbers their decimal text; Device1..4 follow Warning, and
// UsesDriver is appended only on NT. Example: shortcuts {3, 0, 7, 1} put "7" at position 14, the
// Device3 entry.
std::vector<std::pair<std::string, std::string>> OptionsToStore(const TOptions& o, bool powerControl,
                                                                const std::array<int, 4>& shortcuts)
{
    auto b = [](bool v) { return std::string(v ? "1" : "0"); };
    auto n = [](int v) { return std::to_string(v); };
    std::vector<std::pair<std::string, std::string>> out = {
        {"Progging", b(o.Progging)},     {"Erasing", b(o.Erasing)},       {"Overwrite", b(o.Overwrite)},
        {"IDCheck", b(o.IDCheck)},       {"ConfigCheck", b(o.ConfigCheck)}, {"Verify", b(o.Verify)},
        {"Priority", n(o.Priority)},     {"VerDurProg", b(o.VerDurProg)}, {"EnableMCLR", b(o.EnableMCLR)},
        {"ByteWrite", b(o.ByteWrite)},   {"PowerControl", b(powerControl)}, {"Warning", b(o.Warning)},
    };
    for (int i = 0; i < 4; ++i) out.push_back({"Device" + n(i + 1), n(shortcuts[size_t(i)])});
    const std::pair<std::string, std::string> rest[] = {
        {"CodeType", n(o.CodeType)},   {"DataType", n(o.DataType)},     {"DragDrop", b(o.DragDrop)},
        {"SmartWiz", b(o.SmartWiz)},   {"Shell", b(o.Shell)},           {"SmartMouse", b(o.SmartMouse)},
        {"OutHigh", b(o.OutHigh)},     {"Language", n(o.Language)},     {"Freq", n(o.Freq)},
        {"SmartPort", n(o.SmartPort)},
    };
    out.insert(out.end(), std::begin(rest), std::end(rest));
    if (IsWindowsNT()) out.push_back({"UsesDriver", b(o.UsesDriver)});
    return out;
}

}  // namespace brennik
