// "Compare" on the main window offscreen: scripted Next, Cancel and close
// answers, what the window shows at each difference, the main window closed
// or destroyed during a wait, and a waiting compare that uses no processor.
#include "programmer/app/ui/compare_forms.h"

#include "programmer/app/main_form_rules.h"
#include "programmer/app/ui/main_window.h"
#include "programmer/app/ui/window_fixture.h"
#include "programmer/devices/catalogue.h"
#include "programmer/editor/ui/edit_widget.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace brennik {
namespace {

enum class Answer { Next, Cancel, CloseStep };

// What the window showed while a difference waited.
struct Shown {
    std::string strip;
    QString stripText;   // as shown
    std::string selected;
    int topLine = 0;
    int stripLine = -1;   // the view line under the strip's top
    bool mainEnabled = true;
    bool stepVisible = false;
    bool stripVisible = false;
    bool codeColoured = false;   // the disabled code view keeps its text colours
    QString stepCaption;
};

class CompareWindow : public StartedWindow {
protected:
    void SetUp() override
    {
        StartedWindow::SetUp();
        form->show();
        Select("PIC 16F84");
    }
    void Select(const char* device)
    {
        form->DispatchCommand(FindDeviceByName(device)->Number);
        ASSERT_EQ(form->CurrentDevice.Name, device);
    }
    // The chooser answers Compare with the buffer index given (-1: Cancel).
    void ChooseBuffer(int other)
    {
        form->ExecDialog = [this, other](QDialog& d) {
            auto* chooser = dynamic_cast<CompareChooser*>(&d);
            if (!chooser) return int(QDialog::Rejected);
            chooserLabel2 = chooser->Label2->text();
            if (other < 0) return int(QDialog::Rejected);
            chooser->RadioButtons[size_t(other)]->click();
            chooserLabel3 = chooser->Label3->text();
            return int(QDialog::Accepted);
        };
    }
    // Runs Compare, giving the answers in order (Cancel when they run out)
    // from the event loop while each difference waits.
    std::vector<Shown> Run(std::vector<Answer> answers)
    {
        std::vector<Shown> shown;
        CompareStepper* step = form->CompareStepForm;
        QMetaObject::Connection c = QObject::connect(step, &CompareStepper::waiting, step, [&, step] {
            shown.push_back(Record());
            const Answer a = shown.size() <= answers.size() ? answers[shown.size() - 1] : Answer::Cancel;
            QTimer::singleShot(0, step, [step, a] {
                if (a == Answer::Next) step->Button1->click();
                if (a == Answer::Cancel) step->Button2->click();
                if (a == Answer::CloseStep) step->close();
            });
        });
        form->Compare1Click();
        QObject::disconnect(c);
        return shown;
    }
    Shown Record() const
    {
        MainWindow& f = *form;
        TzqCustomEdit& e = f.RichEdit1->Editor();
        Shown s;
        s.strip = f.Edit4->text().toLatin1().toStdString();
        s.stripText = f.Edit4->text();
        s.selected = e.SelectedText();
        s.topLine = e.TopLine();
        const int rowZero = f.RichEdit1->viewport()->mapTo(&f, QPoint(0, 0)).y();
        s.stripLine = e.TopLine() - 1 + (f.Panel1->y() - rowZero) / e.LineHeight();
        s.mainEnabled = f.centralWidget()->isEnabled() || f.menuBar()->isEnabled();
        s.stepVisible = f.CompareStepForm->isVisible();
        s.stripVisible = f.Panel1->isVisible();
        s.stepCaption = f.CompareStepForm->windowTitle();
        const QPalette& p = f.RichEdit1->palette();
        s.codeColoured = p.color(QPalette::Disabled, QPalette::Text) == p.color(QPalette::Active, QPalette::Text) &&
                         p.color(QPalette::Disabled, QPalette::Highlight) == p.color(QPalette::Active, QPalette::Highlight);
        return s;
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const auto& b : messages.boxes) texts.push_back(b.text);
        return texts;
    }
    std::span<uint16_t> Code(int set) { return form->Buffers.CodeBuffer(set); }

    QString chooserLabel2, chooserLabel3;
};

TEST_F(CompareWindow, TwoDifferencesSteppedWithNext)
{
    MainWindow& f = *form;
    f.Buffer11Click(1);   // compare buffer 2 with buffer 4
    Code(1)[3] = 0x0041;
    Code(3)[3] = 0x2842;
    Code(1)[0x52] = 0x1234;
    f.ShowCodeBuffer();
    ChooseBuffer(3);

    const std::vector<Shown> shown = Run({Answer::Next, Answer::Next});
    EXPECT_EQ(chooserLabel2, "Compare Buffer 2 with:");
    EXPECT_EQ(chooserLabel3, "Buffer 4");
    ASSERT_EQ(shown.size(), 2u);
    // Word 3: the view at its top, the word's digits selected, the strip on line 1.
    EXPECT_EQ(shown[0].selected, "0041");
    EXPECT_EQ(shown[0].topLine, 1);
    EXPECT_EQ(shown[0].stripLine, 1);
    EXPECT_EQ(shown[0].strip, "0000: 3FFF 3FFF 3FFF 2842 3FFF 3FFF 3FFF 3FFF  \xFF\xFF\xFF" "B\xFF\xFF\xFF\xFF");
    // Word 52h on line 10: the view from line 5, the strip on line 11.
    EXPECT_EQ(shown[1].selected, "1234");
    EXPECT_EQ(shown[1].topLine, 5);
    EXPECT_EQ(shown[1].stripLine, 11);
    EXPECT_EQ(shown[1].strip.substr(0, 16), "0050: 3FFF 3FFF ");
    for (const Shown& s : shown) {
        EXPECT_FALSE(s.mainEnabled);
        EXPECT_TRUE(s.stepVisible);
        EXPECT_TRUE(s.stripVisible);
        EXPECT_TRUE(s.codeColoured);
        EXPECT_EQ(s.stepCaption, "Compare Buffers");
    }
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Buffer compare done!"});
    // Afterwards: main window enabled, strip and stepping window gone, no selection.
    EXPECT_TRUE(f.centralWidget()->isEnabled());
    EXPECT_TRUE(f.menuBar()->isEnabled());
    EXPECT_FALSE(f.Panel1->isVisible());
    EXPECT_FALSE(f.CompareStepForm->isVisible());
    EXPECT_FALSE(f.RichEdit1->Editor().HasSelection());
}

// The strip's characters are those the code view draws for the same bytes:
// 80h-9Fh in the Western code page, the soft hyphen as the hyphen the view
// draws, the page's undefined bytes and those below 33 as ".".
TEST_F(CompareWindow, TheStripShowsTheCharactersAsTheViewDoes)
{
    const uint16_t words[8] = {0x0080, 0x0081, 0x00AD, 0x0099, 0x009F, 0x00E9, 0x0141, 0x001F};
    for (int i = 0; i < 8; ++i) Code(1)[size_t(i)] = words[i];
    ChooseBuffer(1);
    const std::vector<Shown> shown = Run({Answer::Cancel});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].stripText, QStringLiteral("0000: 0080 0081 00AD 0099 009F 00E9 0141 001F  "
                                                 "\u20AC.-\u2122\u0178\u00E9A."));
}

TEST_F(CompareWindow, BufferKeysDoNothingWhileStepping)
{
    MainWindow& f = *form;
    // The key reaches the window offscreen: Ctrl+3 switches to buffer 3.
    QTest::keyClick(f.RichEdit1, Qt::Key_3, Qt::ControlModifier);
    ASSERT_EQ(f.Buffers.ActiveBuffer, 2);
    QTest::keyClick(f.RichEdit1, Qt::Key_1, Qt::ControlModifier);
    ASSERT_EQ(f.Buffers.ActiveBuffer, 0);

    Code(1)[0] = 0;
    ChooseBuffer(1);
    int activeWhileStepping = -1;
    QObject::connect(f.CompareStepForm, &CompareStepper::waiting, &f, [&] {
        QTest::keyClick(f.RichEdit1, Qt::Key_3, Qt::ControlModifier);
        activeWhileStepping = f.Buffers.ActiveBuffer;
    });
    EXPECT_EQ(Run({}).size(), 1u);
    EXPECT_EQ(activeWhileStepping, 0);
}

TEST_F(CompareWindow, RunsEndAsTheirAnswersAndDevicesSay)
{
    struct Case {
        const char* name;
        const char* device;
        std::vector<std::pair<int, uint16_t>> otherWords;   // set 2 (buffer 3) differs here
        std::vector<Answer> answers;
        size_t waits;
        const char* message;
    };
    const int c508 = FindDeviceByName("PIC 12C508")->Device.CodeSize;
    const Case cases[] = {
        {"equal buffers", "PIC 16F84", {}, {}, 0, "Buffers compared successfully!"},
        {"cancel at the first", "PIC 16F84", {{5, 0}, {9, 0}}, {Answer::Cancel}, 1, "Buffer compare done!"},
        {"close the stepping window", "PIC 16F84", {{5, 0}, {9, 0}}, {Answer::CloseStep}, 1, "Buffer compare done!"},
        {"only above the word width", "PIC 16F84", {{1023, 0xFFFF}}, {Answer::Next}, 1, "Buffer compare done!"},
        {"ID words in code", "PIC 12C508", {{c508 - 4, 0}, {c508 - 1, 0}}, {}, 0, "Buffers compared successfully!"},
        {"last word before the IDs", "PIC 12C508", {{c508 - 5, 0}, {c508 - 4, 0}}, {Answer::Next}, 1,
         "Buffer compare done!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.device);
        for (auto [word, value] : c.otherWords) Code(2)[size_t(word)] = value;
        ChooseBuffer(2);
        messages.boxes.clear();
        const std::vector<Shown> shown = Run(c.answers);
        EXPECT_EQ(shown.size(), c.waits);
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.message});
        EXPECT_TRUE(form->centralWidget()->isEnabled());
        EXPECT_FALSE(form->CompareStepForm->isVisible());
    }
    // Above the word width: the strip masks the other buffer's word, so it
    // reads as the blank word the view shows.
    Select("PIC 16F84");
    Code(2)[1023] = 0xFFFF;
    ChooseBuffer(2);
    const std::vector<Shown> masked = Run({});
    ASSERT_EQ(masked.size(), 1u);
    EXPECT_EQ(masked[0].selected, "3FFF");
    EXPECT_EQ(masked[0].strip.substr(0, 46), "03F8: 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF ");

    // A code size of 0 compares nothing; a cancelled chooser does nothing.
    Code(2)[0] = 0;
    form->CurrentDevice.CodeSize = 0;
    messages.boxes.clear();
    EXPECT_TRUE(Run({}).empty());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Buffers compared successfully!"});
    ChooseBuffer(-1);
    messages.boxes.clear();
    EXPECT_TRUE(Run({}).empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(CompareWindow, ClosingTheMainWindowEndsAWaitingCompare)
{
    Code(1)[0] = 0;
    Code(1)[1] = 0;
    ChooseBuffer(1);
    CompareStepper* step = form->CompareStepForm;
    int waits = 0;
    bool gaveUp = false;
    QObject::connect(step, &CompareStepper::waiting, step, [&] {
        ++waits;
        QTimer::singleShot(0, form.get(), [this] { form->close(); });
        // Should the close not end the wait, the test ends it and fails.
        QTimer::singleShot(3000, step, [&] {
            gaveUp = true;
            step->Button2->click();
        });
    });
    // Buffer 2 holds changes no file has: the close asks first.
    messages.answers = {platform::MessageAnswer::Discard};
    form->Compare1Click();
    EXPECT_FALSE(gaveUp);
    // Closing asks the program to quit; this test's process goes on.
    QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Buffers with unsaved changes: 2.\n\nSave them before closing?",
                                                 "Buffer compare done!"}));
    EXPECT_FALSE(step->isVisible());
    EXPECT_TRUE(form->centralWidget()->isEnabled());
}

TEST_F(CompareWindow, AWindowDestroyedDuringTheWaitIsNotTouched)
{
    Code(1)[0] = 0;
    Code(1)[1] = 0;
    ChooseBuffer(1);
    MainWindow* window = form.get();
    // Should the wait outlive the window, the test ends it and fails.
    bool gaveUp = false;
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [&] {
        gaveUp = true;
        QCoreApplication::exit(0);
    });
    QObject::connect(window->CompareStepForm, &CompareStepper::waiting, window, [&] {
        QTimer::singleShot(0, qApp, [this] { form.reset(); });
        fallback.start(3000);
    });
    window->Compare1Click();
    fallback.stop();
    EXPECT_FALSE(gaveUp);
    EXPECT_EQ(form, nullptr);
    EXPECT_TRUE(messages.boxes.empty());   // nobody left to tell
}

double Seconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

TEST_F(CompareWindow, AWaitingCompareLeavesTheProcessorIdle)
{
    Code(1)[0] = 0;
    ChooseBuffer(1);
    CompareStepper* step = form->CompareStepForm;
    // Measured over 400 ms of the wait, from 100 ms after it began, so the
    // chooser and the first painting (slow under the sanitizers) stay out of it.
    double wall0 = 0, cpu0 = 0, wall = 0, cpu = 0;
    QObject::connect(step, &CompareStepper::waiting, step, [&, step] {
        QTimer::singleShot(100, step, [&, step] {
            wall0 = Seconds(CLOCK_MONOTONIC);
            cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
            QTimer::singleShot(400, step, [&, step] {
                wall = Seconds(CLOCK_MONOTONIC) - wall0;
                cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
                step->Button2->click();
            });
        });
    });
    form->Compare1Click();
    std::printf("waiting compare: processor %.4f s in %.4f s\n", cpu, wall);
    EXPECT_GE(wall, 0.39);
    // A busy wait would take nearly all of the 400 ms.
    EXPECT_LT(cpu, 0.2 * wall) << "processor " << cpu << " s in " << wall << " s";
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Buffer compare done!"});
}

}  // namespace
}  // namespace brennik
