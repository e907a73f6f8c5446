#include "programmer/app/ui/progress_form.h"

#include "platform/qt/qt_services.h"
#include "programmer/app/ui/window_buttons.h"
#include "programmer/app/ui/window_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <thread>

namespace brennik {
namespace {

// A worker that loops until asked to stop, like the device workers do
// between items.
class LoopingWorker final : public WorkerControl {
public:
    std::atomic<int> terminateCalls{0};
    std::atomic<bool> terminated{false};
    std::atomic<bool> done{false};
    std::thread thread;

    void Start()
    {
        thread = std::thread([this] {
            while (!terminated) std::this_thread::yield();
            done = true;
        });
    }
    void Terminate() override
    {
        ++terminateCalls;
        terminated = true;
    }
    ~LoopingWorker() override
    {
        if (thread.joinable()) thread.join();
    }
};

TEST(ProgressWindow, LooksAsTheCommandsExpect)
{
    ProgressWindow form;
    EXPECT_EQ(form.windowTitle(), "Status");
    EXPECT_EQ(form.Label1->text(), "Reading");
    EXPECT_EQ(form.Button1->text(), "&Cancel");
    EXPECT_EQ(form.ProgressBar1->minimum(), 0);
    EXPECT_EQ(form.ProgressBar1->maximum(), 100);
    EXPECT_EQ(form.size(), QSize(241, 126));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form.isModal());
    EXPECT_FALSE(form.Cancelled);
}

TEST(ProgressWindow, ALongCaptionWidensTheWindowAroundItsCentredContents)
{
    ProgressWindow form;
    const QString caption = QString::fromUtf8("Устройство: PIC 16F84A, a caption longer than the title bar");
    form.setWindowTitle(caption);
    const int width = form.width();
    EXPECT_EQ(width, TitleBarWidth(caption));
    EXPECT_GT(width, 241);
    EXPECT_EQ(form.height(), 126);
    EXPECT_EQ(form.Label1->geometry(), QRect(16, 12, width - 32, 17));
    EXPECT_EQ(form.ProgressBar1->geometry(), QRect(16, 40, width - 32, 20));
    EXPECT_EQ(form.Button1->geometry(), QRect((width - 75) / 2, 80, 75, 25));

    form.setWindowTitle("Device: X");   // short: the window's own size again
    EXPECT_EQ(form.size(), QSize(241, 126));
    EXPECT_EQ(form.Button1->geometry(), QRect(83, 80, 75, 25));
}

TEST(WindowPlace, ClientAreaCentredOnItsTargetAndKeptOnTheScreen)
{
    const QRect screen(0, 0, 1024, 740);
    const struct {
        QSize size;
        QRect target;
        QRect placed;
    } cases[] = {
        {{200, 160}, screen, {412, 290, 200, 160}},                  // the screen's middle
        {{200, 160}, {100, 80, 600, 400}, {300, 200, 200, 160}},     // the owner's middle
        {{312, 160}, {-300, 10, 200, 100}, {0, 0, 312, 160}},        // an owner off the left and top
        {{312, 160}, {900, 700, 200, 100}, {712, 580, 312, 160}},    // off the right and bottom
        {{1200, 800}, screen, {0, 0, 1200, 800}},                    // larger: its corner on the screen
    };
    for (const auto& c : cases) EXPECT_EQ(CentredArea(c.size, c.target, screen), c.placed) << c.placed.x();
    // A screen that does not start at 0, 0 (a second monitor).
    EXPECT_EQ(CentredArea({200, 160}, {1024, 0, 100, 100}, {1024, 0, 1280, 1024}), QRect(1024, 0, 200, 160));
}

TEST(ProgressWindow, CancelWithNoWorkerOnlySetsCancelled)
{
    ProgressWindow form;
    form.show();
    form.Button1->click();
    EXPECT_TRUE(form.Cancelled);
    EXPECT_TRUE(form.isVisible());  // the command closes it, not Cancel
}

TEST(ProgressWindow, CancelStopsALiveWorkerAndRepeatsHarmlessly)
{
    ProgressWindow form;
    auto worker = std::make_shared<LoopingWorker>();
    form.ActiveThread = worker;
    worker->Start();
    form.Button1->click();
    worker->thread.join();
    EXPECT_TRUE(worker->done);
    EXPECT_TRUE(form.Cancelled);
    form.Button1->click();  // the same worker, finished now: no further effect
    EXPECT_EQ(worker->terminateCalls, 2);
}

TEST(ProgressWindow, CancelAfterTheWorkerIsReleasedReachesNothing)
{
    ProgressWindow form;
    std::weak_ptr<LoopingWorker> watch;
    {
        auto worker = std::make_shared<LoopingWorker>();
        watch = worker;
        form.ActiveThread = worker;
        worker->Start();
        worker->Terminate();
    }  // the command releases its finished worker
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(form.ActiveThread.expired());
    form.Button1->click();
    EXPECT_TRUE(form.Cancelled);
}

// Esc typed in any of the program's windows presses Cancel while the window
// is shown, but a question asked meanwhile takes its own Esc: it answers
// the question and leaves the operation running.
TEST(ProgressWindow, EscapeAnywhereCancelsButAQuestionTakesItsOwn)
{
    QMainWindow owner;
    ProgressWindow form(&owner);
    Focus(&owner);
    form.show();
    QTest::keyClick(Focus(&owner), Qt::Key_Escape);
    EXPECT_TRUE(form.Cancelled);

    form.Cancelled = false;
    platform::QtMessageService questions;
    QWindow* asked = nullptr;
    bool answered = false;
    QTimer::singleShot(0, &form, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        asked = Focus(box);
        QTest::keyClick(asked, Qt::Key_Escape);
        answered = !box->isVisible();
        if (!answered) static_cast<QDialog*>(box)->reject();
    });
    EXPECT_EQ(questions.show(platform::MessageKind::Confirmation, "Brennik", "Go on?", platform::MessageButtons::YesNo),
              platform::MessageAnswer::No);
    EXPECT_TRUE(answered);
    ASSERT_NE(asked, nullptr);
    EXPECT_NE(asked, owner.windowHandle());
    EXPECT_FALSE(form.Cancelled);
    EXPECT_TRUE(form.isVisible());
}

TEST(WindowButtons, MotifHintsForEachSetOfButtons)
{
    // flags (functions and decorations given), functions, decorations.
    struct Case {
        WindowButtons buttons;
        uint32_t functions, decorations;
    } cases[] = {
        {{}, 0x04, 0x0A},                                          // move only; border and title
        {{.close = true, .systemMenu = true}, 0x24, 0x1A},          // and close; the menu
        {{.close = true, .minimise = true, .systemMenu = true}, 0x2C, 0x3A},
        {{.maximise = true}, 0x14, 0x4A},
    };
    for (const Case& c : cases) {
        const std::array<uint32_t, 5> hints = MotifHintsFor(c.buttons);
        EXPECT_EQ(hints[0], 3u);
        EXPECT_EQ(hints[1], c.functions);
        EXPECT_EQ(hints[2], c.decorations);
        EXPECT_EQ(hints[3], 0u);
    }
}

// A window whose buttons are asked for (the options dialog, the first
// start's hardware dialog) stays transient for its owner at every showing,
// so that the window manager keeps it above the owner.
TEST(WindowButtons, TheWindowStaysTheOwnersAtEveryShowing)
{
    QMainWindow owner;
    QDialog dialog(&owner);
    AskWindowButtons(&dialog, {.close = true, .systemMenu = true});
    owner.show();
    for (int showing = 0; showing < 2; ++showing) {
        dialog.show();
        EXPECT_EQ(dialog.windowHandle()->transientParent(), owner.windowHandle()) << showing;
        dialog.hide();
    }
}

TEST(ProgressWindow, HasNoButtonsAndComesBackAloneButGoesWithTheMainWindow)
{
    WindowButtons asked{.close = true};
    QMainWindow owner;
    ProgressWindow form(&owner);
    ASSERT_TRUE(AskedWindowButtons(&form, asked));
    EXPECT_FALSE(asked.close || asked.minimise || asked.maximise || asked.systemMenu);
    owner.show();
    form.show();
    // Minimised by a button a window manager drew anyway: back at once, and
    // the main window is left as it is.
    form.setWindowState(Qt::WindowMinimized);
    QTest::qWait(30);   // the platform reports states back in turn
    EXPECT_FALSE(form.isMinimized());
    EXPECT_FALSE(owner.isMinimized());
    // The main window minimised: the progress window goes and comes back with it.
    owner.setWindowState(Qt::WindowMinimized);
    QTest::qWait(30);   // the platform reports states back in turn
    EXPECT_TRUE(form.isMinimized());
    owner.setWindowState(Qt::WindowNoState);
    QTest::qWait(30);   // the platform reports states back in turn
    EXPECT_FALSE(form.isMinimized());
    EXPECT_TRUE(form.isVisible());
    // Hidden between operations, it stays hidden whatever the main window does.
    form.hide();
    owner.setWindowState(Qt::WindowMinimized);
    owner.setWindowState(Qt::WindowNoState);
    QTest::qWait(30);   // the platform reports states back in turn
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace brennik
