// mainwindow_startup: starts the programmer's main window as the program
// does (settings from $XDG_CONFIG_HOME), and once it is shown and the event
// loop is idle prints "idle_ns <CLOCK_REALTIME> rss_kb <VmRSS>" and ends.
// run.sh takes the time before the process starts and subtracts.
#include "platform/qt/qt_services.h"
#include "programmer/app/ui/main_window.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

namespace {

long RssKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        std::getline(status, key);
    }
    return -1;
}

long long NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv)
{
    const long long entered = NowNs();
    QApplication app(argc, argv);
    QApplication::setApplicationName("brennik");
    platform::installQtServices();
    const long long appReady = NowNs();
    brennik::MainWindow form;
    const long long built = NowNs();
    form.FormCreate();
    const long long created = NowNs();
    form.show();
    // A zero timer fires once the queue is empty: the window has been shown
    // and painted.
    QTimer::singleShot(0, &form, [&] {
        QApplication::processEvents();
        const long long idle = NowNs();
        std::printf("idle_ns %lld rss_kb %ld main_ns %lld app_us %lld window_us %lld formcreate_us %lld show_us %lld\n",
                    idle, RssKb(), entered, (appReady - entered) / 1000, (built - appReady) / 1000,
                    (created - built) / 1000, (idle - created) / 1000);
        std::fflush(stdout);
        QApplication::exit(0);
    });
    return QApplication::exec();
}
