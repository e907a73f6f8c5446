#include "programmer/hardware/commands/smartcard_wizard.h"

#include "programmer/lang/lang.h"

#include <gtest/gtest.h>

#include <deque>

namespace brennik {
namespace {

struct Actions final : WizardActions {
    std::vector<std::string> calls;
    std::string failing;               // the call that fails ("select <name>": the user declines it)
    std::string cancelling;            // the call that Cancel ends
    std::deque<std::string> files;     // dialog answers ("" = cancelled)
    bool erasable = true, data = true;

    bool run(const std::string& what)
    {
        calls.push_back(what);
        return what != failing;
    }
    bool SelectDevice(const std::string& name) override { return run("select " + name); }
    std::string OpenFile() override
    {
        calls.push_back("open");
        std::string f = files.empty() ? "" : files.front();
        if (!files.empty()) files.pop_front();
        return f;
    }
    bool Erase() override { return run("erase"); }
    bool ProgramLoaderCode() override { return run("loader"); }
    bool ProgramLoaderConfig(bool pic16c84) override { return run(pic16c84 ? "loader config 16C84" : "loader config"); }
    bool UploadEeprom() override { return run("upload"); }
    bool ProgramCode() override { return run("code"); }
    bool ProgramData() override { return run("data"); }
    bool ProgramConfig() override { return run("config"); }
    bool Erasable() override { return erasable; }
    bool HasData() override { return data; }
    bool Cancelled() override { return !calls.empty() && calls.back() == cancelling; }
};

TEST(SmartcardWizard, FiveStepsInOrderWithTheirTexts)
{
    Actions a;
    a.files = {"card.hex", "pic.hex"};
    SmartcardWizard w(a, false);
    EXPECT_EQ(w.Text(), LangText(141));
    EXPECT_EQ(w.ButtonCaption(), LangText(152));
    EXPECT_FALSE(w.Continue());
    EXPECT_EQ(w.Step(), 1);
    EXPECT_EQ(w.Text(), LangText(143));
    EXPECT_FALSE(w.Continue());
    EXPECT_EQ(w.Step(), 2);
    EXPECT_EQ(w.Text(), LangText(145) + "\r" + LangText(146) + "card.hex");
    EXPECT_TRUE(w.OpenFileShown());
    EXPECT_FALSE(w.Continue());
    EXPECT_EQ(w.Text(), LangText(147));
    EXPECT_FALSE(w.Continue());
    EXPECT_EQ(w.Text(), LangText(148) + "\r" + LangText(146) + "pic.hex");
    EXPECT_FALSE(w.Continue());
    EXPECT_EQ(w.Step(), 5);
    EXPECT_EQ(w.Text(), LangText(150));
    EXPECT_EQ(w.ButtonCaption(), LangText(153));
    EXPECT_FALSE(w.HardwareShown());
    EXPECT_TRUE(w.Continue());   // closes
    const std::vector<std::string> want = {"select PIC 16F84", "erase", "loader", "loader config", "select 24C16",
                                           "open", "upload", "select PIC 16F84", "open", "erase", "code",
                                           "data", "config"};
    EXPECT_EQ(a.calls, want);
}

// Any stage that fails, or a device selection the user declines, stops its
// step there: the stages after it do not run, the wizard stays, and a failed
// stage is reported.  Continue tries again.
TEST(SmartcardWizard, FirstFailedStageStopsTheStep)
{
    const struct Case {
        int step;
        const char* failing;
        WizardStage stage;
        std::vector<std::string> stepCalls;   // the calls of that step
    } cases[] = {
        {0, "erase", WizardStage::Erase, {"select PIC 16F84", "erase"}},
        {0, "loader", WizardStage::LoaderCode, {"select PIC 16F84", "erase", "loader"}},
        {0, "loader config", WizardStage::LoaderConfig, {"select PIC 16F84", "erase", "loader", "loader config"}},
        {2, "upload", WizardStage::Upload, {"upload"}},
        {4, "erase", WizardStage::Erase, {"erase"}},
        {4, "code", WizardStage::Code, {"erase", "code"}},
        {4, "data", WizardStage::Data, {"erase", "code", "data"}},
        {4, "config", WizardStage::Config, {"erase", "code", "data", "config"}},
        // A device selection the user declines (to keep the buffers it would
        // empty) stops the step too, with nothing to report.
        {0, "select PIC 16F84", WizardStage::None, {"select PIC 16F84"}},
        {0, "select 24C16", WizardStage::None, {"select PIC 16F84", "erase", "loader", "loader config", "select 24C16"}},
        {2, "select PIC 16F84", WizardStage::None, {"upload", "select PIC 16F84"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.step) + " " + c.failing);
        Actions a;
        a.files = {"card.hex", "pic.hex"};
        SmartcardWizard w(a, false);
        while (w.Step() < c.step) w.Continue();
        const std::string textBefore = w.Text();
        a.calls.clear();
        a.failing = c.failing;
        EXPECT_FALSE(w.Continue());
        EXPECT_EQ(w.Step(), c.step);
        EXPECT_EQ(w.Failed(), c.stage);
        EXPECT_EQ(a.calls, c.stepCalls);
        EXPECT_EQ(w.Text(), textBefore);
        if (c.stage == WizardStage::None)
            EXPECT_EQ(w.FailureReport(), "");
        else
            EXPECT_EQ(
                w.FailureReport().rfind(std::string("This step stopped: ") + WizardStageName(c.stage) + " failed.", 0), 0u)
                << w.FailureReport();
        // Mended (the card reconnected): the same step runs again, whole.
        a.failing.clear();
        a.calls.clear();
        w.Continue();
        EXPECT_EQ(w.Step(), c.step == 4 ? 5 : c.step + 1);
        EXPECT_EQ(w.Failed(), WizardStage::None);
        EXPECT_EQ(w.FailureReport(), "");
    }
}

// A stage ended by Cancel stops its step as a failure does, whether the
// stage counts itself done (a program worker stopped early) or not (an
// erase that did not run), but without a report; Continue runs the step
// again, whole.
TEST(SmartcardWizard, CancelledStageStopsTheStepWithoutAReport)
{
    const struct Case {
        int step;
        const char* cancelled;
        std::vector<std::string> stepCalls;
    } cases[] = {
        {0, "erase", {"select PIC 16F84", "erase"}},
        {0, "loader", {"select PIC 16F84", "erase", "loader"}},
        {0, "loader config", {"select PIC 16F84", "erase", "loader", "loader config"}},
        {2, "upload", {"upload"}},
        {4, "code", {"erase", "code"}},
        {4, "data", {"erase", "code", "data"}},
        {4, "config", {"erase", "code", "data", "config"}},
    };
    for (const Case& c : cases) {
        for (const bool countsDone : {true, false}) {
            SCOPED_TRACE(std::to_string(c.step) + " " + c.cancelled + (countsDone ? ", done" : ", not done"));
            Actions a;
            a.files = {"card.hex", "pic.hex"};
            SmartcardWizard w(a, false);
            while (w.Step() < c.step) w.Continue();
            a.calls.clear();
            a.cancelling = c.cancelled;
            if (!countsDone) a.failing = c.cancelled;
            EXPECT_FALSE(w.Continue());
            EXPECT_EQ(w.Step(), c.step);
            EXPECT_EQ(w.Failed(), WizardStage::None);
            EXPECT_EQ(w.FailureReport(), "");
            EXPECT_EQ(a.calls, c.stepCalls);
            a.cancelling.clear();
            a.failing.clear();
            w.Continue();
            EXPECT_EQ(w.Step(), c.step == 4 ? 5 : c.step + 1);
        }
    }
}

// The report speaks the current language, naming the stage and the button
// in it.
TEST(SmartcardWizard, FailureReportInTheCurrentLanguage)
{
    Actions a;
    a.files = {"card.hex", "pic.hex"};
    a.failing = "loader";
    SelectLanguage(LangFrench);
    SmartcardWizard w(a, false);
    EXPECT_FALSE(w.Continue());
    EXPECT_EQ(w.FailureReport(), "Cette étape s'est arrêtée sur un échec : code du chargeur.\rCliquez sur « Continuer » "
                                 "pour réessayer ou fermez la fenêtre pour annuler.");
    SelectLanguage(LangEnglish);
}

TEST(SmartcardWizard, CardPicChoiceAndStagesThePartNeeds)
{
    Actions a;
    a.erasable = false;
    a.data = false;
    a.files = {"card.hex", "", "pic.hex"};
    SmartcardWizard w(a, true);
    w.Continue();
    EXPECT_EQ(a.calls, (std::vector<std::string>{"select PIC 16C84", "loader", "loader config 16C84", "select 24C16"}));
    w.Continue();
    // "Open File..." in step 2, dialog cancelled: still step 2, first file.
    const std::string first = w.Text();
    w.OpenFileAgain();
    EXPECT_EQ(w.Step(), 2);
    EXPECT_EQ(w.Text(), first);
    w.Continue();
    EXPECT_EQ(w.Step(), 3);
    a.calls.clear();
    w.Continue();
    w.Continue();
    EXPECT_EQ(a.calls, (std::vector<std::string>{"open", "code", "config"}));
    // Cancelled dialog in step 1 or 3 changes nothing.
    Actions b;
    SmartcardWizard v(b, false);
    v.Continue();
    v.Continue();
    EXPECT_EQ(v.Step(), 1);
    EXPECT_EQ(v.Text(), LangText(143));
}

}  // namespace
}  // namespace brennik
