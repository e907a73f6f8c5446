#include "programmer/app/ui/progress_adapter.h"

#include "programmer/app/ui/window_fixture.h"
#include "programmer/lang/device_texts.h"
#include "programmer/lang/lang.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace brennik {
namespace {

// A worker body that moves the bar item by item, as the device workers do,
// and asks one question on the GUI thread half way.
struct CountJob : JobStatus {
    int Count = 0;
    GuiCalls* Gui = nullptr;
    bool Answer = false;
    bool AskedOnGuiThread = false;
};

void CountItems(CountJob& job, const HardwareContext& hw, ProgressSink& progress)
{
    progress.InitProgress(job.Count);
    ForEachItem(job.Count, job, progress, hw, [&](int i) {
        if (i == 3)
            job.Gui->RunAndWait([&] {
                job.AskedOnGuiThread = QThread::currentThread() == qApp->thread();
                job.Answer = true;
            });
        QThread::usleep(200);
        return true;
    });
    progress.ResetProgress();
}

using CountWorker = JobWorker<CountJob, &CountItems>;

// Runs a worker as a command does: the bar's calls handed over, Cancel
// wired through ActiveThread, the GUI thread waiting in its message loop.
CountJob RunWorker(ProgressWindow& form, ProgressWindowAdapter& adapter, int count, std::vector<int>& positions)
{
    QObject::connect(form.ProgressBar1, &QProgressBar::valueChanged, &form, [&](int v) {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        positions.push_back(v);
    });
    CountJob job;
    job.Count = count;
    job.Gui = &adapter;
    SyncedProgress synced(adapter, adapter);
    auto worker = std::make_shared<CountWorker>(job);
    adapter.SetActiveThread(worker);
    worker->Start(synced);
    while (!worker->Done()) WaitForMessages();
    worker->Wait();
    adapter.SetActiveThread({});
    return worker->job();
}

TEST(ProgressWindowAdapter, WorkerMovesTheBarAndAsksOnTheGuiThread)
{
    ProgressWindow form;
    ProgressWindowAdapter adapter(form);
    adapter.SetCaption("Device: PIC 16F84");
    adapter.SetLabel("Reading Code (20) bytes");
    adapter.Show();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), "Device: PIC 16F84");
    EXPECT_EQ(form.Label1->text(), "Reading Code (20) bytes");

    std::vector<int> positions;
    const CountJob done = RunWorker(form, adapter, 20, positions);
    EXPECT_EQ(done.Current, 19);
    EXPECT_TRUE(done.Answer);
    EXPECT_TRUE(done.AskedOnGuiThread);
    EXPECT_EQ(form.ProgressBar1->maximum(), 19);
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions[positions.size() - 2], 19);   // the last item, then back to 0
    EXPECT_EQ(positions.back(), 0);
    adapter.Hide();
    EXPECT_FALSE(form.isVisible());
}

TEST(ProgressWindowAdapter, CancelButtonStopsTheWorkerAfterItsItem)
{
    ProgressWindow form;
    ProgressWindowAdapter adapter(form);
    adapter.Show();
    QObject::connect(form.ProgressBar1, &QProgressBar::valueChanged, &form, [&](int v) {
        if (v == 10 && !form.Cancelled) form.Button1->click();
    });
    std::vector<int> positions;
    const CountJob done = RunWorker(form, adapter, 1000, positions);
    EXPECT_TRUE(adapter.Cancelled());
    EXPECT_EQ(done.Current, 10);
    // The worker's last reset does not take the bar back to 0.
    EXPECT_EQ(form.ProgressBar1->value(), 10);
    EXPECT_EQ(form.ProgressBar1->maximum(), 999);
    // The worker is gone: a later Cancel reaches nothing.
    form.Button1->click();
    EXPECT_TRUE(form.ActiveThread.expired());
}

TEST(ProgressWindowAdapter, CommandsSetRangeAndPositionDirectly)
{
    ProgressWindow form;
    ProgressWindowAdapter adapter(form);
    adapter.SetRange(516);
    adapter.SetPosition(300);
    EXPECT_EQ(form.ProgressBar1->minimum(), 0);
    EXPECT_EQ(form.ProgressBar1->maximum(), 516);
    EXPECT_EQ(form.ProgressBar1->value(), 300);
    bool ran = false;
    adapter.RunAndWait([&] { ran = true; });   // on the GUI thread: at once
    EXPECT_TRUE(ran);
    adapter.Cancelled() = true;
    EXPECT_TRUE(form.Cancelled);
}

// From Cancel (here Esc, through the window that has the focus) until the
// window is hidden, its step says that the operation is stopping, in the
// current language; a step the command would still name meanwhile does not
// replace it, and the next operation's steps show again.
TEST(ProgressWindowAdapter, CancelShowsThatTheOperationIsStopping)
{
    for (int language : {int(LangEnglish), int(LangRussian)}) {
        SCOPED_TRACE(language);
        SelectLanguage(language);
        ProgressWindow form;
        ProgressWindowAdapter adapter(form);
        adapter.SetLabel("Reading Code (20) bytes");
        adapter.Show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &form; }));
        QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
        EXPECT_TRUE(form.Cancelled);
        EXPECT_EQ(form.Label1->text().toStdString(), Say(kStopping));
        adapter.SetLabel("Reading Data (64) bytes");
        EXPECT_EQ(form.Label1->text().toStdString(), Say(kStopping));
        adapter.Hide();

        form.Cancelled = false;   // as the next command begins
        adapter.SetLabel("Erasing...");
        adapter.Show();
        EXPECT_EQ(form.Label1->text(), "Erasing...");
        adapter.Hide();
    }
    SelectLanguage(LangEnglish);
    EXPECT_EQ(Say(kStopping), "Stopping...");
}

// From Cancel until the window is hidden the bar stays where it stood, a
// counting bar at its item, a busy bar busy, whatever the operation still
// does to it on its way out; the next operation moves it again.
TEST(ProgressWindowAdapter, StoppingKeepsTheBarWhereItStood)
{
    const struct {
        const char* then;
        std::function<void(ProgressWindowAdapter&)> apply;
    } afterCancel[] = {
        {"a worker's reset", [](ProgressWindowAdapter& a) { a.ResetProgress(); }},
        {"a worker's start", [](ProgressWindowAdapter& a) { a.InitProgress(8); }},
        {"a worker's item", [](ProgressWindowAdapter& a) { a.ShowProgress(0); }},
        {"the command's position", [](ProgressWindowAdapter& a) { a.SetPosition(0); }},
        {"a step's range", [](ProgressWindowAdapter& a) { a.SetRange(64); }},
        {"a busy step", [](ProgressWindowAdapter& a) { a.SetBusy(); }},
    };
    for (bool busy : {false, true}) {
        for (const auto& c : afterCancel) {
            SCOPED_TRACE(std::string(busy ? "busy bar, " : "counting bar, ") + c.then);
            ProgressWindow form;
            ProgressWindowAdapter adapter(form);
            adapter.Show();
            if (busy) {
                adapter.SetBusy();
            } else {
                adapter.SetRange(100);
                adapter.SetPosition(40);
            }
            form.Button1->click();
            ASSERT_EQ(form.Label1->text().toStdString(), Say(kStopping));
            c.apply(adapter);
            EXPECT_EQ(form.ProgressBar1->maximum(), busy ? 0 : 100);
            if (!busy) {
                EXPECT_EQ(form.ProgressBar1->value(), 40);
            }
            adapter.Hide();

            form.Cancelled = false;   // as the next command begins
            adapter.Show();
            adapter.InitProgress(8);
            adapter.ShowProgress(3);
            EXPECT_EQ(form.ProgressBar1->maximum(), 7);
            EXPECT_EQ(form.ProgressBar1->value(), 3);
            adapter.Hide();
        }
    }
}

// A step with no count of its own moves the bar to and fro until a worker
// gives it a range again.
TEST(ProgressWindowAdapter, BusyBarUntilTheNextRange)
{
    ProgressWindow form;
    ProgressWindowAdapter adapter(form);
    adapter.SetRange(1024);
    adapter.SetBusy();
    EXPECT_EQ(form.ProgressBar1->minimum(), 0);
    EXPECT_EQ(form.ProgressBar1->maximum(), 0);
    adapter.InitProgress(8);
    EXPECT_EQ(form.ProgressBar1->maximum(), 7);
}

// Once the program has begun to quit, the command's wait for messages still
// runs a worker's hand-over, so the worker ends and so does the command.
TEST(WaitForMessages, RunsTheHandOverAfterTheQuitHasBegun)
{
    ProgressWindow form;
    ProgressWindowAdapter adapter(form);
    std::atomic<bool> ran{false};
    QTimer::singleShot(0, qApp, [&] {
        QCoreApplication::exit(0);
        std::thread worker([&] { adapter.RunAndWait([&] { ran = true; }); });
        {
            Watchdog watchdog("a hand-over during the quit", std::chrono::seconds(5));
            while (!ran) WaitForMessages(1);
        }
        worker.join();
    });
    QCoreApplication::exec();
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace brennik
