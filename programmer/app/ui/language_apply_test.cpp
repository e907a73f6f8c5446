// Every language on the main window and its secondary windows: each mapped
// control shows its table text, and no control with text is left unmapped.
#include "programmer/app/ui/language_apply.h"

#include "platform/qt/qt_services.h"
#include "platform/services.h"
#include "platform/settings_store.h"
#include "programmer/app/language_map.h"
#include "programmer/app/settings.h"
#include "programmer/app/ui/about_form.h"
#include "programmer/app/ui/main_window.h"
#include "programmer/app/ui/options_form.h"
#include "programmer/app/ui/window_fixture.h"
#include "programmer/devices/config_panel.h"
#include "programmer/lang/lang.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QRegularExpression>

#include <set>

namespace brennik {
namespace {

struct Shown {
    QString text;
    bool mnemonic = false;
    bool found = false;
};

// What a control shows for a role, read back from the widget.
Shown Read(QObject* o, const TextMapping& m)
{
    auto* w = qobject_cast<QWidget*>(o);
    if (m.role == TextRole::Hint) {
        if (auto* a = qobject_cast<QAction*>(o)) return {a->toolTip(), false, true};
        return {w->toolTip(), false, true};
    }
    if (m.role == TextRole::Item) {
        if (auto* c = qobject_cast<QComboBox*>(o)) return {c->itemText(m.item), false, true};
        if (auto* g = qobject_cast<QGroupBox*>(o)) {
            const auto buttons = g->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
            if (m.item < buttons.size()) return {buttons[m.item]->text(), true, true};
        }
        return {};
    }
    if (w && w->isWindow() && w->objectName() == m.window) return {w->windowTitle(), false, true};
    if (auto* a = qobject_cast<QAction*>(o)) return {a->text(), true, true};
    if (auto* menu = qobject_cast<QMenu*>(o)) return {menu->title(), true, true};
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return {b->text(), true, true};
    if (auto* g = qobject_cast<QGroupBox*>(o)) return {g->title(), true, true};
    if (auto* l = qobject_cast<QLabel*>(o)) return {l->text(), l->buddy() != nullptr, true};
    if (QWidget* stack = w ? w->parentWidget() : nullptr)
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
            return {tabs->tabText(tabs->indexOf(w)), true, true};
    return {};
}

std::vector<QObject*> AllObjects(QWidget* root)
{
    std::vector<QObject*> all{root};
    for (QObject* o : root->findChildren<QObject*>()) all.push_back(o);
    return all;
}

class LanguageApplication : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::SettingsStore::setLocation(dir.path().toStdString());
        platform::setMessages(&messages);
        SelectLanguage(LangEnglish);
    }
    void TearDown() override
    {
        form.reset();
        platform::setMessages(nullptr);
        platform::SettingsStore::setLocation("");
        SelectLanguage(LangEnglish);
    }
    MainWindow& Start(const std::string& language = "0")
    {
        Settings s;
        s.WriteString("Programmer", "0");
        s.WriteString("Language", language);
        form = std::make_unique<MainWindow>();
        form->ExecDialog = [](QDialog&) { return int(QDialog::Rejected); };
        form->FormCreate();
        return *form;
    }
    QObject* Find(const QString& window, const QString& name)
    {
        for (QObject* o : AllObjects(form.get()))
            if (o->objectName() == name && LanguageWindowOf(o) == window) return o;
        return nullptr;
    }

    QTemporaryDir dir;
    platform::RecordingMessages messages;
    std::unique_ptr<MainWindow> form;
};


TEST_F(LanguageApplication, EveryLanguageOnEveryMappedControl)
{
    MainWindow& f = Start();
    std::set<QString> windows;
    for (QObject* o : AllObjects(&f))
        if (qobject_cast<QDialog*>(o) || o == &f) windows.insert(o->objectName());
    EXPECT_EQ(windows, (std::set<QString>{"Form1", "Form2", "Form3", "Form4", "Form8", "Form16", "Form19", "Form25", "Form26"}));

    for (int language = 0; language < kLanguageCount; ++language) {
        f.InitLanguage(language);
        int checked = 0;
        for (const TextMapping& m : LanguageMap()) {
            if (!windows.count(m.window)) continue;
            QObject* o = Find(m.window, m.object);
            ASSERT_TRUE(o) << m.window << "." << m.object;
            const Shown shown = Read(o, m);
            ASSERT_TRUE(shown.found) << m.window << "." << m.object;
            const std::string text = m.prefix + std::string(LanguageTable(language)[size_t(m.text)]) + m.suffix;
            EXPECT_EQ(shown.text.toStdString(), ShownText(text, shown.mnemonic))
                << "language " << language << " " << m.window << "." << m.object;
            ++checked;
        }
        EXPECT_GT(checked, 100);
    }
    // Composed texts follow the language.
    f.InitLanguage(LangRussian);
    EXPECT_EQ(f.windowTitle().toStdString(), "Brennik 1.03B - " + std::string(LanguageTable(LangRussian)[51]));
    EXPECT_EQ(f.About->Label1->text().toStdString(), std::string(LanguageTable(LangRussian)[212]) + "1.03B");
    EXPECT_EQ(f.MoreMenu->title().toStdString(), std::string(LanguageTable(LangRussian)[127]));
}

// Controls that show texts the tables do not cover: device names and their
// families, buffer names, recent entries, run-time values and addresses.
bool Exempt(QObject* o, const QString& window)
{
    static const std::set<std::pair<QString, QString>> names = {
        {"Form1", "StatusBar1Panel0"}, {"Form1", "StatusBar1Panel1"}, {"Form1", "StatusBar1Panel2"},
        {"Form1", "Form1"},             // the caption is composed from text 51
        {"Form1", "Label8"},            // configuration word (its hint is mapped)
        {"Form1", "MENU_NAAM"},         {"Form1", "Device_NAAM"},
        {"Form2", "Form2"},             {"Form2", "Label1"},   // "Status" stays; progress text
        {"Form3", "Label2"},            {"Form3", "RadioButton1"}, {"Form3", "RadioButton2"},
        {"Form3", "RadioButton3"},      {"Form3", "RadioButton4"},
        {"Form4", "HyperLinkLabel1"},   {"Form4", "HyperLinkLabel2"},
        {"Form19", "GroupBox1"},        {"Form19", "Label1"},
    };
    if (names.count({window, o->objectName()})) return true;
    if (window == "Form25" || window == "Form26") return true;   // the compare windows speak English only
    // The options dialog's page bar shows its pages' tab texts; the items of
    // its radio groups are mapped as the groups' items.
    if (window == "Form16" && o->parent() && o->parent()->objectName() == "PageBar") return true;
    if (window == "Form16" && o->objectName().isEmpty() && qobject_cast<QGroupBox*>(o->parent())) return true;
    if (window == "Form1" && o->objectName().startsWith("Buffer") && o->objectName() != "Buffer1") return true;
    if (window == "Form1" && qobject_cast<QCheckBox*>(o)) return true;  // configuration panel boxes
    // Everything under the device menu except "More".
    if (window == "Form1" && o->objectName() != "More1")
        for (QObject* p = o->parent(); p; p = p->parent())
            if (p->objectName() == "Device1") return true;
    return false;
}

TEST_F(LanguageApplication, EveryControlWithTextHasAMapping)
{
    MainWindow& f = Start("1");  // Spanish from the stored setting
    std::set<std::pair<QString, QString>> mapped;
    for (const TextMapping& m : LanguageMap()) mapped.insert({m.window, m.object});
    std::set<QAction*> menuActions;
    for (QMenu* m : f.findChildren<QMenu*>()) menuActions.insert(m->menuAction());

    std::vector<std::string> unmapped;
    for (QObject* o : AllObjects(&f)) {
        if (o->objectName().startsWith("qt_")) continue;
        auto* action = qobject_cast<QAction*>(o);
        if (action && menuActions.count(action)) continue;  // shown through its menu
        QString text;
        auto* w = qobject_cast<QWidget*>(o);
        if (action) text = action->isSeparator() ? QString() : action->text() + action->toolTip();
        else if (auto* menu = qobject_cast<QMenu*>(o)) text = menu->title();
        else if (auto* b = qobject_cast<QAbstractButton*>(o)) text = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(o)) text = g->title();
        else if (auto* l = qobject_cast<QLabel*>(o)) text = l->text();
        if (w && w->isWindow() && (qobject_cast<QDialog*>(w) || w == &f)) text += w->windowTitle();
        if (w && !action) text += w->toolTip();
        if (text.trimmed().isEmpty()) continue;
        const QString window = LanguageWindowOf(o);
        if (Exempt(o, window)) continue;
        if (!mapped.count({window, o->objectName()}))
            unmapped.push_back(window.toStdString() + "." + o->objectName().toStdString() + " \"" +
                               text.toStdString() + "\"");
    }
    EXPECT_TRUE(unmapped.empty()) << [&] {
        std::string s;
        for (const auto& u : unmapped) s += u + "\n";
        return s;
    }();
    // The stored Spanish reached the window at start.
    EXPECT_EQ(f.Action("Read1")->text().toStdString(), std::string(LanguageTable(LangSpanish)[25]));
}

// A change through the options dialog without a restart (no Russian on
// either side) also reaches the texts the configuration panel composed.
TEST_F(LanguageApplication, ChangeWithoutRestartRenewsThePanelCaptionAndFuseHints)
{
    qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());   // OK registers the file types
    MainWindow& f = Start(std::to_string(LangSpanish));
    f.SelectDeviceByName("PIC 16F877");
    ASSERT_EQ(f.CurrentDevice.Name, "PIC 16F877");
    int chosen = LangSpanish;
    f.ExecDialog = [&chosen](QDialog& d) {
        if (auto* options = qobject_cast<OptionsDialog*>(&d)) {
            options->ComboBox(7)->setCurrentIndex(chosen);
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    for (int language : {LangFrench, LangEnglish}) {
        chosen = language;
        f.Options1Click();
        ASSERT_EQ(CurrentLanguage(), language);
        EXPECT_EQ(f.Label3->text().toStdString(), LangText(157)) << language;
        for (QCheckBox* box : f.CheckBoxes) {
            if (box->isHidden()) continue;
            const std::string hint = GetToolTip(box->text().toStdString());
            EXPECT_EQ(box->toolTip().toStdString(), hint) << language << " " << box->text().toStdString();
        }
    }
    EXPECT_EQ(f.Label3->text(), "Oscillator:");
    EXPECT_TRUE(messages.boxes.empty());
    qunsetenv("XDG_DATA_HOME");
}

TEST_F(LanguageApplication, StoredLanguageOutsideTheRangeStartsInEnglish)
{
    for (const char* stored : {"7", "-1", "99", "abc"}) {
        MainWindow& f = Start(stored);
        EXPECT_EQ(f.Action("File1")->text(), "&File") << stored;
        EXPECT_EQ(CurrentLanguage(), LangEnglish) << stored;
        form.reset();
    }
}

TEST_F(LanguageApplication, RussianShowsInCyrillic)
{
    MainWindow& f = Start("6");
    const QString text = f.Action("Read1")->text() + f.GroupBox1->title();
    ASSERT_TRUE(text.contains(QChar(0x0420)) || text.contains(QRegularExpression("[\\x{0400}-\\x{04FF}]")));
    const QFontMetrics metrics(f.font());
    for (QChar c : text) {
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) {
            EXPECT_TRUE(metrics.inFont(c)) << "no glyph for U+" << std::hex << int(c.unicode());
        }
    }
}

// Answers the next question box with Escape, as a user would, noting its
// text and the captions of its Yes and No buttons.  Gone with the object.
struct QuestionAnswerer {
    QObject alive;
    QString text;
    QStringList captions;
    void Arm()
    {
        QTimer::singleShot(0, &alive, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return Arm();   // not shown yet
            text = box->text();
            for (auto b : {QMessageBox::Yes, QMessageBox::No})
                captions << (box->button(b) ? box->button(b)->text() : QString());
            QTest::keyClick(box, Qt::Key_Escape);
        });
    }
};

// The program's boxes, shown by the real message service, carry their
// buttons in the window's language: the one it starts in, and one chosen in
// Options, which applies at once.  Settings > Clear Settings asks Yes/No;
// Escape answers No and nothing is cleared.
TEST_F(LanguageApplication, QuestionBoxesCarryTheLanguagesButtons)
{
    qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());   // OK registers the file types
    platform::QtMessageService boxes;
    platform::setMessages(&boxes);
    platform::RecordingRestart restart;
    platform::setRestarter(&restart);
    const struct {
        int start;
        int chosen;   // in Options first; -1: none
        QChar menu, item;
        QStringList captions;
    } cases[] = {
        {LangRussian, -1, QChar(u'Н'), QChar(u'н'), {"&Да", "&Нет"}},      // "&Настройки", "Сбросить &настройки"
        {LangEnglish, LangFrench, 'P', 'E', {"&Oui", "&Non"}},             // "&Paramètres", "&Effacer les paramètres"
        {LangEnglish, -1, 'S', 'E', {"&Yes", "&No"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.captions.join(' ').toStdString());
        MainWindow& f = Start(std::to_string(c.start));
        f.show();
        QApplication::setActiveWindow(&f);
        if (c.chosen >= 0) {
            f.ExecDialog = [&c](QDialog& d) {
                auto* options = qobject_cast<OptionsDialog*>(&d);
                if (!options) return int(QDialog::Rejected);
                options->ComboBox(7)->setCurrentIndex(c.chosen);
                return int(QDialog::Accepted);
            };
            Type(&f, 'S', Qt::AltModifier);   // "&Settings", "&Options"
            Type(&f, 'O');
            ASSERT_EQ(CurrentLanguage(), c.chosen);
        }
        QuestionAnswerer answerer;
        answerer.Arm();
        Type(&f, c.menu, Qt::AltModifier);
        Type(&f, c.item);
        EXPECT_EQ(answerer.text.toStdString(), LangText(126));
        EXPECT_EQ(answerer.captions.join(' ').toStdString(), c.captions.join(' ').toStdString());
        EXPECT_EQ(restart.restarts, 0);
        EXPECT_TRUE(platform::SettingsStore::keyExists(kSettingsKey));
        form.reset();
    }
    platform::setRestarter(nullptr);
    qunsetenv("XDG_DATA_HOME");
}

// A literal "&" on a tab and a label of a window built like the options
// dialog; mnemonic "&&" stays on a check box.
TEST(LanguageApplicationWidgets, LiteralAmpersandsAndTabs)
{
    QDialog dialog;
    dialog.setObjectName("Form16");
    auto* tabs = new QTabWidget(&dialog);
    auto* page = new QWidget;
    page->setObjectName("TabSheet6");
    tabs->addTab(page, "x");
    auto* box = new QCheckBox("x", page);
    box->setObjectName("CheckBox13");
    auto* languages = new QComboBox(page);
    languages->setObjectName("ComboBox7");
    languages->addItems(QStringList(7, "x"));
    ApplyLanguage(&dialog, LangEnglish);
    EXPECT_EQ(dialog.windowTitle(), "Options");
    EXPECT_EQ(tabs->tabText(0), "Drag && Drop");   // shows "Drag & Drop"
    EXPECT_EQ(box->text(), "Enable Drag && Drop");
    EXPECT_EQ(languages->itemText(6), QString::fromStdString(std::string(LanguageTable(LangEnglish)[275])));
    ApplyLanguage(&dialog, LangFrench);
    EXPECT_EQ(languages->itemText(0).toStdString(), std::string(LanguageTable(LangFrench)[263]));
}

}  // namespace
}  // namespace brennik
