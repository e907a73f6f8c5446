// The options dialog through the main window's Options command: values
// stored on OK, nothing on Cancel, restart only where a change needs it.
#include "programmer/app/ui/options_form.h"

#include "platform/qt/desktop_tools.h"
#include "platform/services.h"
#include "platform/settings_store.h"
#include "programmer/app/ui/file_associations.h"
#include "programmer/app/settings.h"
#include "programmer/app/ui/main_window.h"
#include "programmer/app/ui/window_buttons.h"
#include "programmer/devices/device_list.h"
#include "programmer/hardware/driver.h"
#include "programmer/lang/lang.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace brennik {
namespace {

// Positions 9, 10 and 14 are ByteWrite, PowerControl and Device3 in the expected order.
TEST(OptionsStore, OrderAndInvertedPageWrite)
{
    TOptions o;
    o.ByteWrite = false;  // "Enable PAGE-WRITE" checked
    std::vector<std::string> names;
    const auto values = OptionsToStore(o, true, {3, 0, 7, 1});
    for (const auto& [name, value] : values) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Progging", "Erasing", "Overwrite", "IDCheck", "ConfigCheck", "Verify", "Priority",
                         "VerDurProg", "EnableMCLR", "ByteWrite", "PowerControl", "Warning", "Device1", "Device2",
                         "Device3", "Device4", "CodeType", "DataType", "DragDrop", "SmartWiz", "Shell",
                         "SmartMouse", "OutHigh", "Language", "Freq", "SmartPort", "UsesDriver"}));
    EXPECT_EQ(values[9].second, "0");
    EXPECT_EQ(values[10].second, "1");
    EXPECT_EQ(values[14].second, "7");
    EXPECT_EQ(SmartPortFromLine("COM3"), 3);
    // An empty line falls back to port 1.
    EXPECT_EQ(SmartPortFromLine(""), 1);
}

TEST(OptionsPageTabs, RowsFillUpToTheRoomInOrder)
{
    struct Case {
        std::vector<int> widths;
        int room;
        std::vector<std::vector<int>> rows;
    };
    // Each case gives widths, room and the expected rows; the fourth shows an oversized tab alone
    // in its row.
    const Case cases[] = {
        {{50, 50, 50}, 200, {{0, 1, 2}}},
        {{50, 50, 50}, 100, {{0, 1}, {2}}},
        {{120, 30, 90, 10}, 120, {{0}, {1, 2}, {3}}},
        {{300}, 100, {{0}}},   // a tab wider than the room still gets a row of its own
        {{}, 100, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(TabRows(c.widths, c.room), c.rows);
}

// In every language each of the ten pages has its tab inside the dialog, a
// click on it shows the page, and the tab of the current page is marked,
// also when the page changes by keyboard.
TEST(OptionsPageTabs, EveryPageCanBeReachedInEveryLanguage)
{
    // For every language, each tab must lie inside the dialog and above PageControl1, and a click
    // must select and mark its page.
    for (int language = 0; language < kLanguageCount; ++language) {
        SelectLanguage(language);
        OptionsDialog dialog(TDeviceList().Lines());
        dialog.show();
        ASSERT_EQ(dialog.PageTabs.size(), 10u);
        for (int i = 0; i < 10; ++i) {
            QToolButton* tab = dialog.PageTabs[size_t(i)];
            const QRect at(tab->mapTo(&dialog, QPoint(0, 0)), tab->size());
            EXPECT_TRUE(tab->isVisible()) << language << " " << i;
            EXPECT_TRUE(dialog.rect().contains(at)) << language << " " << i;
            EXPECT_LE(at.bottom(), dialog.PageControl1->y()) << language << " " << i;   // not over the pages
            QTest::mouseClick(tab, Qt::LeftButton);
            EXPECT_EQ(dialog.PageControl1->currentIndex(), i) << language;
            EXPECT_TRUE(tab->isChecked()) << language;
        }
        // Ctrl+Tab from the last page, left current by the clicks, wraps round to page 0.
        QTest::keyClick(dialog.PageControl1, Qt::Key_Tab, Qt::ControlModifier);   // back to the first page
        EXPECT_EQ(dialog.PageControl1->currentIndex(), 0);
        EXPECT_TRUE(dialog.PageTabs[0]->isChecked());
        EXPECT_FALSE(dialog.PageTabs[9]->isChecked());
    }
    // The language is process-wide, so it is restored for the tests that follow.
    SelectLanguage(LangEnglish);
}

TEST(OptionsPageKeys, CtrlTabGoesRoundArrowsStopAtTheEnds)
{
    struct Case {
        int current;
        PageKey key;
        int page;
    } cases[] = {
        {0, PageKey::NextPage, 1},     {8, PageKey::NextPage, 9},    {9, PageKey::NextPage, 0},
        {0, PageKey::PreviousPage, 9}, {5, PageKey::PreviousPage, 4}, {3, PageKey::Right, 4},
        {3, PageKey::Down, 4},         {9, PageKey::Right, 9},       {4, PageKey::Left, 3},
        {4, PageKey::Up, 3},           {0, PageKey::Left, 0},
    };
    // Expected pages with 10 pages, for example NextPage from 9 wraps to 0 while Right at 9 stays
    // at 9.
    for (const Case& c : cases) EXPECT_EQ(PageAfterKey(c.current, 10, c.key), c.page) << c.current << " " << int(c.key);
}

// Settings and data go into a temporary folder; messages, restarts and desktop tools are recorded
// instead of performed.
class OptionsCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::SettingsStore::setLocation(dir.path().toStdString() + "/config");
        qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
        platform::setMessages(&messages);
        platform::setRestarter(&restart);
        platform::setDesktopTools(&tools);
        SelectLanguage(LangEnglish);
        Settings s;
        s.WriteString("Programmer", "0");
        form = std::make_unique<MainWindow>();
        // Only Com2 and Com4 open, so the port list holds two entries with COM4 second.
        form->ProbePort = [](const std::string& name) { return name == "Com2" || name == "Com4"; };
        // Stands in for the modal run: edit drives the options dialog and returns its result; any
        // other dialog, or no edit, counts as rejected.
        form->ExecDialog = [this](QDialog& d) {
            auto* options = qobject_cast<OptionsDialog*>(&d);
            return options && edit ? edit(*options) : int(QDialog::Rejected);
        };
        form->FormCreate();
        // Whatever this process may do: the driver box as for root.
        form->EnsureOptionsDialog()->DriverUsable = [] { return true; };
    }
    void TearDown() override
    {
        form.reset();
        platform::setMessages(nullptr);
        platform::setRestarter(nullptr);
        platform::setDesktopTools(nullptr);
        platform::SettingsStore::setLocation("");
        qunsetenv("XDG_DATA_HOME");
        SelectLanguage(LangEnglish);
    }
    std::string Stored(const std::string& name) { return Settings().ReadString(name, "<none>"); }

    QTemporaryDir dir;
    platform::RecordingMessages messages;
    platform::RecordingRestart restart;
    platform::RecordingDesktopTools tools;
    std::function<int(OptionsDialog&)> edit;
    std::unique_ptr<MainWindow> form;
};

TEST_F(OptionsCommand, MenuItemAndToolButtonAreEnabled)
{
    EXPECT_TRUE(form->Action("Options1")->isEnabled());
    EXPECT_TRUE(form->findChild<QToolButton*>("ToolButton5")->isEnabled());
}

TEST_F(OptionsCommand, OkStoresAndAppliesWithoutRestart)
{
    edit = [](OptionsDialog& d) {
        // Two ports opened, as ProbePort allowed.
        EXPECT_EQ(d.ComboBox(8)->count(), 2);  // the ports that opened
        EXPECT_EQ(d.ComboBox(8)->itemText(1), "COM4");
        d.CheckBox(1)->setChecked(false);   // Progging
        d.CheckBox(11)->setChecked(true);   // page writes
        d.CheckBox(14)->setChecked(true);   // shell extension
        d.ComboBox(8)->setCurrentIndex(1);
        d.ComboBox(7)->setCurrentIndex(LangFrench);
        d.SetRadioIndex(1, 2);
        return int(QDialog::Accepted);
    };
    form->Options1Click();
    EXPECT_EQ(Stored("Progging"), "0");
    // CheckBox11 on means page writes, so ByteWrite is stored as "0".
    EXPECT_EQ(Stored("ByteWrite"), "0");
    EXPECT_EQ(Stored("Shell"), "1");
    // COM4 becomes 4 through SmartPortFromLine.
    EXPECT_EQ(Stored("SmartPort"), "4");
    EXPECT_EQ(Stored("Language"), "2");
    // SetRadioIndex(1, 2) chose the third priority radio.
    EXPECT_EQ(Stored("Priority"), "2");
    EXPECT_EQ(form->Options.Language, LangFrench);
    EXPECT_EQ(form->Action("File1")->text().toStdString(), std::string(LanguageTable(LangFrench)[0]));
    // A French choice needs neither a restart nor a notice.
    EXPECT_EQ(restart.restarts, 0);
    EXPECT_TRUE(messages.boxes.empty());
    // The associations went into the store and the data folder.
    platform::SettingsStore store(kAssociationKey);
    EXPECT_EQ(store.read(".s19", "Default"), "brennik.mot.ext");
    EXPECT_TRUE(QFile::exists(dir.path() + "/data/mime/packages/brennik.xml"));
    // They start brennik from its folder (the program a user starts), not
    // the window program it hands its runs to.
    QFile entry(dir.path() + "/data/applications/brennik-hex.desktop");
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains(QByteArray("Exec=") + (form->ProgramFolder + "/brennik -ft").c_str()));

    // Off again removes them.
    edit = [](OptionsDialog& d) {
        EXPECT_TRUE(d.CheckBox(14)->isChecked());
        d.CheckBox(14)->setChecked(false);
        return int(QDialog::Accepted);
    };
    form->Options1Click();
    EXPECT_FALSE(store.read(".s19", "Default"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/data/mime/packages/brennik.xml"));
}

// Choosing Russian shows one notice and restarts once; accepting again with the same language
// leaves the count at one.
TEST_F(OptionsCommand, ToOrFromRussianRestartsAfterTheNotice)
{
    edit = [](OptionsDialog& d) {
        d.ComboBox(7)->setCurrentIndex(LangRussian);
        return int(QDialog::Accepted);
    };
    form->Options1Click();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, std::string(LanguageTable(LangRussian)[136]));
    EXPECT_EQ(restart.restarts, 1);
    EXPECT_EQ(Stored("Language"), "6");
    // The same language again: no restart.
    edit = [](OptionsDialog&) { return int(QDialog::Accepted); };
    form->Options1Click();
    EXPECT_EQ(restart.restarts, 1);
}

// A rejected dialog writes nothing, and the next opening shows the stored values rather than the
// cancelled edits, since Load resets every control.
TEST_F(OptionsCommand, CancelStoresNothingAndKeepsNoTrace)
{
    edit = [](OptionsDialog& d) {
        d.CheckBox(2)->setChecked(true);
        d.ComboBox(7)->setCurrentIndex(LangRussian);
        return int(QDialog::Rejected);
    };
    form->Options1Click();
    EXPECT_EQ(Stored("Erasing"), "<none>");
    EXPECT_EQ(restart.restarts, 0);
    edit = [](OptionsDialog& d) {
        EXPECT_FALSE(d.CheckBox(2)->isChecked());
        EXPECT_EQ(d.ComboBox(7)->currentIndex(), LangEnglish);
        return int(QDialog::Rejected);
    };
    form->Options1Click();
}

// click() emits clicked, so CheckBox10Click runs; the recorded Yes accepts the dialog, and
// d.result() reports that acceptance to the command.
TEST_F(OptionsCommand, DriverBoxYesClosesStoresAndRestarts)
{
    messages.answers = {platform::MessageAnswer::Yes};
    edit = [](OptionsDialog& d) {
        d.CheckBox(10)->click();
        return d.result();
    };
    form->Options1Click();
    EXPECT_EQ(restart.restarts, 1);
    EXPECT_EQ(Stored("UsesDriver"), "1");
}

// The driver box is offered only to a process the kernel would grant direct
// port access (else it would fail at every start), and its hint says what it
// does on this system.
TEST_F(OptionsCommand, DriverBoxIsOfferedOnlyWhereDirectAccessIsGrantedAndSaysWhatItDoes)
{
    // With UsesDriver already on, the box is enabled and checked only when usable, and what is
    // stored follows that.
    for (bool usable : {false, true}) {
        form->EnsureOptionsDialog()->DriverUsable = [usable] { return usable; };
        form->Options.UsesDriver = true;
        edit = [usable](OptionsDialog& d) {
            EXPECT_EQ(d.CheckBox(10)->isEnabled(), usable);
            EXPECT_EQ(d.CheckBox(10)->isChecked(), usable);
            const std::string hint = d.CheckBox(10)->toolTip().toStdString();
            EXPECT_NE(hint.find("without the ppdev module"), std::string::npos) << hint;
            EXPECT_NE(hint.find("\"Windows API\""), std::string::npos) << hint;
            return int(QDialog::Accepted);
        };
        form->Options1Click();
        EXPECT_EQ(Stored("UsesDriver"), usable ? "1" : "0");
    }
    // In Russian the hint starts with its translated opening.
    form->InitLanguage(LangRussian);
    edit = [](OptionsDialog& d) {
        EXPECT_EQ(d.CheckBox(10)->toolTip().toStdString().rfind("В этой системе: при запуске", 0), 0u);
        return int(QDialog::Rejected);
    };
    form->Options1Click();
}

// Keys typed at the dialog: they go to whatever has the focus there.
QWidget* Press(QWidget* dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Keys go to the focused widget, which must belong to the dialog; the widget focused
    // afterwards is returned.
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && focus->window() == dialog) << "the dialog has no focused control";
    if (focus && focus->window() == dialog) QTest::keyClick(focus, key, modifiers);
    return QApplication::focusWidget();
}

// The shown dialog driven by keys alone.
void DriveByKeyboard(OptionsDialog& d)
{
    // Expected first control of each page index; page 9 starts at CheckBox12 off NT, where
    // CheckBox10 is disabled.
    const char* const firsts[] = {"CheckBox1", "CheckBox4", "CheckBox9",  "CheckBox7",  "ComboBox1",
                                  "CheckBox13", "CheckBox15", "ComboBox7", "CheckBox14", "CheckBox10"};
    d.show();
    // Makes the dialog active so focusWidget reports its controls.
    QApplication::setActiveWindow(&d);
    // It opens with the focus on the first page's first control.
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && focus == d.CheckBox(1)) << (focus ? focus->objectName().toStdString() : "nothing");
    EXPECT_EQ(d.FirstControl(9), IsWindowsNT() ? d.CheckBox(10) : d.CheckBox(12));   // the driver box may be off
    const auto first = [&](int page) {
        return page == 9 && !IsWindowsNT() ? std::string("CheckBox12") : std::string(firsts[page]);
    };
    // From every page, entered by a click on its tab (the focus on
    // the tab) or with the focus on one of its controls, Ctrl+Tab
    // and Ctrl+Shift+Tab walk all ten pages in order.
    for (int start = 0; start < 10; ++start) {
        for (bool onTab : {true, false}) {
            for (bool forward : {true, false}) {
                // 10 start pages × focus on tab or control × two directions, each walking ten
                // steps.
                QTest::mouseClick(d.PageTabs[size_t(start)], Qt::LeftButton);
                ASSERT_EQ(d.PageControl1->currentIndex(), start);
                if (onTab)
                    d.PageTabs[size_t(start)]->setFocus(Qt::MouseFocusReason);
                else
                    d.PageControls[size_t(start)].back()->setFocus(Qt::MouseFocusReason);
                for (int step = 1; step <= 10; ++step) {
                    // Backwards, start + 10 - step keeps the value non-negative: start 0, step 1
                    // gives 9.
                    const int page = (start + (forward ? step : 10 - step)) % 10;
                    QWidget* now = Press(&d, Qt::Key_Tab, forward ? Qt::ControlModifier
                                                                  : Qt::ControlModifier | Qt::ShiftModifier);
                    ASSERT_EQ(d.PageControl1->currentIndex(), page)
                        << "from " << start << (onTab ? " (tab)" : " (control)") << ", step " << step;
                    ASSERT_TRUE(now) << page;
                    EXPECT_EQ(now->objectName().toStdString(), first(page));
                    EXPECT_TRUE(d.PageTabs[size_t(page)]->isChecked());
                }
            }
        }
    }
    // Shift+Tab from the first control reaches the tab; the arrows
    // then step along the tabs across their rows, the focus with them.
    d.ShowPage(0);
    // From CheckBox1, Shift+Tab reaches the first page's tab, the only tab in the chain.
    QWidget* now = Press(&d, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(now, d.PageTabs[0]);
    for (int page = 1; page < 10; ++page) {
        // Right and Down both advance one page.
        now = Press(&d, page % 2 ? Qt::Key_Right : Qt::Key_Down);
        EXPECT_EQ(d.PageControl1->currentIndex(), page);
        EXPECT_EQ(now, d.PageTabs[size_t(page)]);
    }
    // Right at the last page leaves it there.
    Press(&d, Qt::Key_Right);
    EXPECT_EQ(d.PageControl1->currentIndex(), 9);
    for (int page = 8; page >= 0; --page) {
        now = Press(&d, page % 2 ? Qt::Key_Left : Qt::Key_Up);
        EXPECT_EQ(d.PageControl1->currentIndex(), page);
    }
    // Tab walks the page's controls and the buttons, and comes round to the tab.
    d.ShowPage(3);
    std::vector<std::string> walk;
    for (int i = 0; i < 5; ++i) walk.push_back(Press(&d, Qt::Key_Tab)->objectName().toStdString());
    EXPECT_EQ(walk, (std::vector<std::string>{"CheckBox8", "Button2", "Button1", "TabSheet3Tab", "CheckBox7"}));
}

TEST_F(OptionsCommand, EveryPageByKeyboardFromAnyStateInEveryLanguage)
{
    for (int language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE("language " + std::to_string(language));
        form->InitLanguage(language);
        int shown = 0;
        edit = [&shown](OptionsDialog& d) {
            DriveByKeyboard(d);
            // Hidden so the rejected result ends the run.
            d.hide();
            ++shown;
            return int(QDialog::Rejected);
        };
        form->Options1Click();
        EXPECT_EQ(shown, 1);
    }
}

TEST_F(OptionsCommand, AsksForTheCloseBoxOnly)
{
    WindowButtons asked;
    ASSERT_TRUE(AskedWindowButtons(form->EnsureOptionsDialog(), asked));
    EXPECT_TRUE(asked.close && asked.systemMenu);
    EXPECT_FALSE(asked.minimise || asked.maximise);
}

// Every opening lands on the same rectangle, within 2 px of the screen centre, although it was
// moved before each close.
TEST_F(OptionsCommand, OpensInTheMiddleOfTheScreenEveryTime)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    std::vector<QRect> places;
    edit = [&](OptionsDialog& d) {
        d.show();
        places.push_back(d.geometry());
        d.move(d.pos() + QPoint(37, 21));   // moved by the user before it closes
        d.hide();
        return int(QDialog::Rejected);
    };
    form->show();
    form->move(0, 0);   // the main window elsewhere
    for (int i = 0; i < 3; ++i) form->Options1Click();
    ASSERT_EQ(places.size(), 3u);
    for (const QRect& r : places) {
        EXPECT_EQ(r, places[0]);
        EXPECT_LE((r.center() - screen.center()).manhattanLength(), 2);
    }
}

TEST_F(OptionsCommand, SeparatorLineSnapsBack)
{
    edit = [](OptionsDialog& d) {
        QComboBox* list = d.ComboBox(1);
        int separator = -1;
        for (int i = 0; i < list->count(); ++i)
            if (list->itemText(i).toStdString() == TDeviceList::kSeparator) separator = i;
        EXPECT_GE(separator, 0);
        // ShortcutChange is called by hand because setCurrentIndex does not emit activated.
        list->setCurrentIndex(5);
        d.ShortcutChange(0, 5);
        list->setCurrentIndex(separator);
        d.ShortcutChange(0, separator);
        EXPECT_EQ(list->currentIndex(), 5);
        return int(QDialog::Accepted);
    };
    form->Options1Click();
    EXPECT_EQ(Stored("Device1"), "5");
}

}  // namespace
}  // namespace brennik
