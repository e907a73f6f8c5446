#include "programmer/app/ui/progress_form.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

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

}  // namespace
}  // namespace brennik
