#include "programmer/app/ui/hardware_check_form.h"

#include "platform/serial_port.h"
#include "platform/services.h"
#include "programmer/hardware/commands/hardware_check.h"
#include "programmer/hardware/virtual/bench.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <QLabel>

#include <cerrno>

namespace brennik {
namespace {

using bench::BenchSetup;
using bench::VirtualBench;

// Lets the event loop run until the box shows want (or 2 s have passed);
// true when it did.
bool Shows(QCheckBox* box, bool want)
{
    for (int i = 0; i < 400 && box->isChecked() != want; ++i) QTest::qWait(5);
    return box->isChecked() == want;
}

// Each box switches its line on the bench's board; data in, set on the
// board, shows in its box by the next ticks of the 10 ms timer.
TEST(HardwareCheckForm, BoxesSwitchTheBenchLinesAndDataInFollows)
{
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        VirtualBench b(BenchSetup{type});
        b.board().tracing = false;
        ASSERT_TRUE(BeginHardwareCheck(type, b.portName()));
        HardwareCheckWindow form;
        form.Start();
        form.show();
        EXPECT_TRUE(form.Timer1->isActive());
        EXPECT_EQ(form.Timer1->interval(), 10);
        const bool vccSwitch = type != 0;   // the JDM circuit feeds the chip from the port itself
        if (vccSwitch) {
            EXPECT_FALSE(b.board().pins().vdd);
        }
        form.CheckBox4->click();
        EXPECT_TRUE(b.board().pins().vdd);
        form.CheckBox3->click();
        EXPECT_TRUE(b.board().pins().vpp);
        form.CheckBox1->click();
        EXPECT_TRUE(b.board().pins().data);
        EXPECT_FALSE(b.board().pins().clock);
        form.CheckBox2->click();
        EXPECT_TRUE(b.board().pins().clock);
        form.CheckBox1->click();
        EXPECT_FALSE(b.board().pins().data);
        EXPECT_TRUE(b.board().pins().clock);
        form.CheckBox3->click();
        EXPECT_FALSE(b.board().pins().vpp);
        EXPECT_TRUE(b.board().pins().vdd);

        b.board().dataStuck = true;
        EXPECT_TRUE(Shows(form.CheckBox6, true));
        b.board().dataStuck = false;
        EXPECT_TRUE(Shows(form.CheckBox6, false));

        form.Button1->click();
        EXPECT_FALSE(form.Timer1->isActive());
        EXPECT_EQ(form.result(), 1);
        EndHardwareCheck();
        if (vccSwitch) {
            EXPECT_FALSE(b.board().pins().vdd);
        }
        EXPECT_FALSE(b.board().pins().vpp);
        EXPECT_FALSE(b.portOpen());
    }
}

TEST(HardwareCheckForm, ClosingTheWindowStopsTheTimerAndReopeningClearsTheBoxes)
{
    VirtualBench b(BenchSetup{0});
    ASSERT_TRUE(BeginHardwareCheck(0, b.portName()));
    HardwareCheckWindow form;
    form.Start();
    form.show();
    form.CheckBox4->click();
    form.reject();   // the close box
    EXPECT_FALSE(form.Timer1->isActive());
    form.Start();
    EXPECT_FALSE(form.CheckBox4->isChecked());
    EndHardwareCheck();
}

// A port that does not open is named once in the window and not sampled;
// a box clicked after the cause has gone opens it, and the check goes on.
TEST(HardwareCheckForm, APortThatDoesNotOpenIsShownOnceAndNotSampled)
{
    for (int type : {0, 3}) {   // serial (JDM) and parallel
        SCOPED_TRACE(type);
        VirtualBench b(BenchSetup{type});
        b.board().tracing = false;
        b.ports.refuse(b.portName(), EACCES);
        ASSERT_TRUE(BeginHardwareCheck(type, b.portName()));
        EXPECT_FALSE(HardwareCheckPortOpen());
        HardwareCheckWindow form;
        form.Start();
        form.show();
        EXPECT_FALSE(form.Timer1->isActive()) << "no sampling of a port that is not open";
        EXPECT_TRUE(form.PortProblem->isVisible());
        const QString text = form.PortProblem->text();
        EXPECT_TRUE(text.contains(QString::fromStdString(b.portName()))) << text.toStdString();
        EXPECT_TRUE(text.contains(type == 0 ? "group dialout" : "group lp")) << text.toStdString();

        form.CheckBox4->click();   // still refused: nothing changes
        EXPECT_FALSE(form.Timer1->isActive());
        EXPECT_FALSE(b.portOpen());
        EXPECT_EQ(form.PortProblem->text(), text);

        b.ports.refuse(b.portName(), ENOENT);   // refused now for another reason: that one is shown
        form.CheckBox4->click();
        EXPECT_FALSE(form.Timer1->isActive());
        EXPECT_TRUE(form.PortProblem->text().contains("there is no such port")) << form.PortProblem->text().toStdString();

        b.ports.refuse(b.portName(), 0);
        form.CheckBox3->click();
        EXPECT_TRUE(b.portOpen());
        EXPECT_TRUE(form.Timer1->isActive());
        EXPECT_FALSE(form.PortProblem->isVisible());
        EXPECT_TRUE(b.board().pins().vpp);
        form.Button1->click();
        EndHardwareCheck();
        EXPECT_FALSE(b.portOpen());
    }
}

// A port that fails while the window samples it (an adapter unplugged, a
// parallel port gone) is named once with its reason, sampling stops and the
// port is closed; it is tried again only when a box is clicked.
TEST(HardwareCheckForm, APortThatFailsWhileOpenIsShownOnceAndSamplingStops)
{
    for (int type : {0, 3}) {   // JDM through the serial-port functions, and a parallel programmer
        SCOPED_TRACE(type);
        VirtualBench b(BenchSetup{type, {}, type == 0});
        b.board().tracing = false;
        ASSERT_TRUE(BeginHardwareCheck(type, b.portName()));
        HardwareCheckWindow form;
        form.Start();
        form.show();
        ASSERT_TRUE(form.Timer1->isActive());
        ASSERT_FALSE(form.PortProblem->isVisible());
        if (type == 0)
            b.serial().hangUp();
        else
            b.ports.failRegisters(EIO);
        for (int i = 0; i < 400 && form.Timer1->isActive(); ++i) QTest::qWait(5);
        EXPECT_FALSE(form.Timer1->isActive()) << "sampling stops at the failure";
        EXPECT_TRUE(form.PortProblem->isVisible());
        const std::string text = form.PortProblem->text().toStdString();
        EXPECT_EQ(text, "Port " + b.portName() + " (" + platform::portDevicePath(b.portName()) +
                            ") failed: Input/output error (the device hung up: unplugged?)");
        EXPECT_FALSE(b.portOpen()) << "the failed port is closed";
        EXPECT_FALSE(HardwareCheckPortOpen());
        QTest::qWait(50);
        EXPECT_EQ(form.PortProblem->text().toStdString(), text);

        form.CheckBox4->click();   // asked again: a hung-up adapter stays gone, a parallel port is back
        EXPECT_EQ(form.Timer1->isActive(), type != 0);
        EXPECT_EQ(form.PortProblem->isVisible(), type == 0);
        if (type == 0) {
            EXPECT_NE(form.PortProblem->text().toStdString().find("unplugged?"), std::string::npos);
        }
        form.Button1->click();
        EndHardwareCheck();
        EXPECT_FALSE(b.portOpen());
    }
}

// No port was found when the hardware was chosen: the window says so as a
// command would, with what to do, once, not "Cannot open port : ...".  A
// port that is there but may not be used is named with why; one that is no
// port for a programmer (the system console, as Com1 is on many servers) is
// not, as the status bar says "no port".
TEST(HardwareCheckForm, AProgrammerWithoutAPortSaysWhatToDo)
{
    const struct {
        platform::PortError com1;
        std::string says;
    } cases[] = {
        {platform::openError(EACCES, "/dev/ttyS0"), "JDM Programmer has no usable port: Com1 ("},
        {platform::portError(platform::PortErrorKind::Console, 0, "/dev/ttyS0"),
         "JDM Programmer has no usable port: no serial port opened when the hardware was chosen. Connect the "
         "programmer to a serial port, then choose the port in Settings > Hardware."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::describe(c.com1));
        VirtualBench b(BenchSetup{0});
        b.ports.refuse("Com1", c.com1);
        ASSERT_TRUE(BeginHardwareCheck(0, ""));
        HardwareCheckWindow form;
        form.Start();
        form.show();
        EXPECT_FALSE(form.Timer1->isActive());
        const std::string text = form.PortProblem->text().toStdString();
        EXPECT_EQ(text.rfind(c.says, 0), 0u) << text;
        EXPECT_EQ(form.PortProblem->text().count("Settings > Hardware"), 1) << text;
        form.Button1->click();
        EndHardwareCheck();
    }
}

TEST(HardwareCheckForm, ProgrammersWithoutTheSerialAlgorithmsAreRefused)
{
    platform::RecordingMessages messages;
    platform::setMessages(&messages);
    VirtualBench b(BenchSetup{5});
    EXPECT_FALSE(BeginHardwareCheck(5, b.portName()));
    platform::setMessages(nullptr);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text.rfind("Hardware check is not supported by the ", 0), 0u) << messages.boxes[0].text;
    EXPECT_FALSE(b.portOpen());
}

}  // namespace
}  // namespace brennik
