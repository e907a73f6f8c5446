// The keyboard focus in the dialogs, reached by Tab through each dialog's
// window: OK with the focus looks different from OK that is only the
// default button, and the hardware dialog opens with its focus shown.
#include "programmer/app/ui/hardware_form.h"
#include "programmer/app/ui/main_window.h"
#include "programmer/app/ui/options_form.h"
#include "programmer/app/ui/value_form.h"
#include "programmer/app/ui/window_fixture.h"
#include "programmer/lang/lang.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QStyleOption>
#include <QTest>
#include <QWindow>

#include <functional>
#include <string>

namespace brennik {
namespace {

// The shown dialog's OK, default all along, drawn without and then with the
// focus, which Tab (pressed and released through the window) brings to it.
void TabToOk(QDialog& d, QPushButton* ok)
{
    QApplication::processEvents();
    ASSERT_TRUE(ok->isDefault());
    ASSERT_NE(QApplication::focusWidget(), ok);
    const QImage merelyDefault = ok->grab().toImage();
    for (int i = 0; i < 60 && QApplication::focusWidget() != ok; ++i) QTest::keyClick(d.windowHandle(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), ok);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_NE(ok->grab().toImage(), merelyDefault) << d.objectName().toStdString();
}

class DialogFocus : public WindowTestEnvironment {
protected:
    MainWindow& Start(const std::map<std::string, std::string>& values)
    {
        Settings s;
        for (const auto& [k, v] : values) s.WriteString(k, v);
        form = std::make_unique<MainWindow>();
        form->ProbePort = [](const std::string&) { return true; };
        form->ExecDialog = [this](QDialog& d) {
            d.show();
            QApplication::setActiveWindow(&d);
            if (use) use(d);
            d.hide();
            return int(QDialog::Rejected);
        };
        form->FormCreate();
        return *form;
    }
    std::function<void(QDialog&)> use;
};

TEST_F(DialogFocus, OkWithTheFocusDiffersFromTheMerelyDefaultOkInEveryLanguage)
{
    for (int language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE("language " + std::to_string(language));
        MainWindow& f = Start({{"Programmer", "0"}, {"Language", std::to_string(language)}});
        std::vector<std::string> seen;
        use = [&seen](QDialog& d) {
            seen.push_back(d.objectName().toStdString());
            if (auto* options = qobject_cast<OptionsDialog*>(&d)) TabToOk(d, options->Button2);
            if (auto* value = qobject_cast<ValueDialog*>(&d)) TabToOk(d, value->Button1);
            if (auto* hardware = qobject_cast<HardwareDialog*>(&d)) TabToOk(d, hardware->Button1);
        };
        f.Options1Click();
        f.Action("Settings1")->trigger();    // Fill Buffer
        f.Action("mclroff1")->trigger();     // Fill Buffer From...: the range
        f.Action("Programmer1")->trigger();  // the hardware dialog
        EXPECT_EQ(seen.size(), 4u);
        form.reset();
    }
}

TEST_F(DialogFocus, HardwareDialogOpensWithItsFocusShownAtTheFirstStartAndLater)
{
    int opened = 0;
    use = [&opened](QDialog& d) {
        auto* hardware = qobject_cast<HardwareDialog*>(&d);
        ASSERT_NE(hardware, nullptr);
        ++opened;
        EXPECT_EQ(QApplication::focusWidget(), hardware->ComboBox1);
        EXPECT_TRUE(ShowsKeyboardFocus(hardware->ComboBox1));
    };
    MainWindow& f = Start({});   // no settings: the first start opens it
    EXPECT_EQ(opened, 1);
    for (int language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE("language " + std::to_string(language));
        f.InitLanguage(language);
        f.Action("Programmer1")->trigger();
        EXPECT_EQ(opened, language + 2);
    }
}

}  // namespace
}  // namespace brennik
