#include "platform/port_system.h"
#include "platform/serial_port.h"

#include <gtest/gtest.h>

#include <asm/termbits.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

TEST(SerialPortNames, MapToDeviceFiles)
{
    const struct {
        const char* name;
        const char* path;
        bool serial;
    } cases[] = {
        {"Com1", "/dev/ttyS0", true},     {"COM4", "/dev/ttyS3", true},   {"com12", "/dev/ttyS11", true},
        {"LPT1", "/dev/parport0", false}, {"lpt3", "/dev/parport2", false},
        {"/dev/ttyUSB0", "/dev/ttyUSB0", true}, {"/dev/parport1", "/dev/parport1", false},
        {"Com0", "", false},             {"Com", "", false},              {"Comx", "", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(portDevicePath(c.name), c.path) << c.name;
        EXPECT_EQ(isSerialPortName(c.name), c.serial) << c.name;
    }
}

TEST(SerialPortNames, APortNameCanPointAtAnotherDeviceFile)
{
    setPortDevicePath("Com1", "/dev/ttyUSB0");
    setPortDevicePath("lpt2", "/dev/parport7");
    setPortDevicePath("Com2", "ttyUSB1");          // not absolute: ignored
    setPortDevicePath("/dev/ttyS3", "/dev/null");  // not a port name: ignored
    EXPECT_EQ(portDevicePath("COM1"), "/dev/ttyUSB0");
    EXPECT_TRUE(isSerialPortName("Com1"));
    EXPECT_EQ(portDevicePath("LPT2"), "/dev/parport7");
    EXPECT_FALSE(isSerialPortName("LPT2"));
    EXPECT_EQ(portDevicePath("Com2"), "/dev/ttyS1");
    EXPECT_EQ(portDevicePath("/dev/ttyS3"), "/dev/ttyS3");
    setPortDevicePath("Com1", "");
    setPortDevicePath("LPT2", "");
    EXPECT_EQ(portDevicePath("Com1"), "/dev/ttyS0");
    EXPECT_EQ(portDevicePath("LPT2"), "/dev/parport1");
}

TEST(PortProbe, OpensWhatTheNameMapsToAndSeesAnotherHolder)
{
    char path[] = "/tmp/brk_probeXXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    setPortDevicePath("Com4", path);
    EXPECT_TRUE(probePort("Com4"));
    EXPECT_TRUE(probePort("Com4"));   // the probe let go of it
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);   // another program holds it
    EXPECT_FALSE(probePort("Com4"));
    ::close(fd);
    EXPECT_TRUE(probePort("Com4"));
    ::unlink(path);
    EXPECT_FALSE(probePort("Com4"));  // gone
    setPortDevicePath("Com4", "");
    EXPECT_FALSE(probePort("Com"));   // no port name at all
}

// A termios port whose ioctls are counted and answered here.
class CountingPort : public TermiosSerialPort {
public:
    CountingPort() : TermiosSerialPort(::open("/dev/null", O_RDWR)) { readLineState(); }
    std::vector<unsigned long> requests;
    int lines = TIOCM_CTS | TIOCM_DSR;  // what the device reports
    int setTo = -1;

protected:
    int control(unsigned long request, void* arg) override
    {
        requests.push_back(request);
        if (request == TIOCMGET) *static_cast<int*>(arg) = lines;
        if (request == TIOCMSET) setTo = *static_cast<int*>(arg);
        return 0;
    }
};

TEST(TermiosSerialPort, OneIoctlPerLineChangeNoneForRepeats)
{
    CountingPort port;
    ASSERT_EQ(port.requests, std::vector<unsigned long>{TIOCMGET});  // line state read once at open
    port.requests.clear();

    port.setRts(true);
    port.setDtr(true);
    EXPECT_EQ(port.setTo & (TIOCM_DTR | TIOCM_RTS), TIOCM_DTR | TIOCM_RTS);
    port.setRts(true);   // unchanged
    port.setDtr(false);
    EXPECT_EQ(port.setTo & (TIOCM_DTR | TIOCM_RTS), TIOCM_RTS);
    port.setBreak(true);
    port.setBreak(true);  // unchanged
    port.setBreak(false);
    EXPECT_EQ(port.requests,
              (std::vector<unsigned long>{TIOCMSET, TIOCMSET, TIOCMSET, TIOCSBRK, TIOCCBRK}));

    port.requests.clear();
    uint8_t status = 0;
    ASSERT_TRUE(port.modemStatus(status));
    EXPECT_EQ(status, kCts | kDsr);
    port.lines = TIOCM_RNG | TIOCM_CD;
    ASSERT_TRUE(port.modemStatus(status));
    EXPECT_EQ(status, kRing | kDcd);
    EXPECT_EQ(port.requests.size(), 2u);  // each status query is one ioctl
}

TEST(TermiosSerialPort, OpenFailuresCarryTheSystemReason)
{
    SystemError error;
    EXPECT_EQ(TermiosSerialPort::open("/dev/does-not-exist", &error), nullptr);
    EXPECT_EQ(error.code, ENOENT);
    EXPECT_EQ(error.text, systemErrorText(ENOENT));
    EXPECT_FALSE(error.text.empty());

    EXPECT_EQ(TermiosSerialPort::open("/dev/null", &error), nullptr);  // not a tty
    EXPECT_EQ(error.code, ENOTTY);
}

// A pseudo-terminal stands in for a serial device.
struct Pty {
    int master = -1;
    std::string slave;
    Pty()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(master);
        ::unlockpt(master);
        slave = ::ptsname(master);
    }
    ~Pty() { ::close(master); }
};

TEST(TermiosSerialPort, ReadsAndWritesWithinTimeouts)
{
    Pty pty;
    SystemError error;
    auto port = TermiosSerialPort::open(pty.slave, &error);
    ASSERT_NE(port, nullptr) << error.text;

    SerialParams p;
    p.baud = 16100;  // the smartcard reader's rate: not one of the standard ones
    p.stopBits = 2;
    EXPECT_TRUE(port->setParams(p));
    SerialParams back;
    ASSERT_TRUE(port->getParams(back));
    EXPECT_EQ(back.baud, 16100);
    EXPECT_EQ(back.dataBits, 8);
    EXPECT_EQ(back.stopBits, 2);
    EXPECT_EQ(back.parity, Parity::None);

    const uint8_t out[] = {0x00, 0x3B, 0xFF};
    EXPECT_EQ(port->write(out, 3), 3);
    uint8_t got[8] = {};
    ASSERT_EQ(::read(pty.master, got, sizeof got), 3);
    EXPECT_EQ(got[1], 0x3B);

    // Two bytes are there, four are asked for: the read ends at its time-out.
    port->setTimeouts({0, 10, 0});
    const uint8_t in[] = {0xCA, 0x21};
    ASSERT_EQ(::write(pty.master, in, 2), 2);
    EXPECT_EQ(port->read(got, 4), 2);
    EXPECT_EQ(got[0], 0xCA);
    EXPECT_EQ(got[1], 0x21);
    EXPECT_EQ(port->read(got, 1), 0);  // nothing arrives

    // A second open of the same device is refused while the first holds it.
    SystemError busy;
    EXPECT_EQ(TermiosSerialPort::open(pty.slave, &busy), nullptr);
    EXPECT_EQ(busy.code, EBUSY);
}

struct Echo : VirtualSerialPort::Listener {
    void changed(VirtualSerialPort& port, const VirtualSerialPort::Record& r) override
    {
        if (r.event == VirtualSerialPort::Event::Byte) port.queueInput({uint8_t(r.value)});
        if (r.event == VirtualSerialPort::Event::Rts) port.setModemInputs(r.value ? kCts : 0);
    }
};

TEST(VirtualSerialPort, RecordsChangesInOrderAndLetsModelsAnswer)
{
    VirtualSerialPort port;
    Echo echo;
    port.setListener(&echo);
    using E = VirtualSerialPort::Event;

    port.setRts(true);
    port.setDtr(false);
    port.setBreak(true);
    const uint8_t b = 0x5A;
    port.write(&b, 1);
    EXPECT_EQ(port.records(), (std::vector<VirtualSerialPort::Record>{
                                  {E::Rts, 1}, {E::Dtr, 0}, {E::Break, 1}, {E::Byte, 0x5A}}));
    uint8_t status = 0;
    port.modemStatus(status);
    EXPECT_EQ(status, kCts);
    uint8_t got = 0;
    EXPECT_EQ(port.read(&got, 1), 1);
    EXPECT_EQ(got, 0x5A);
    EXPECT_EQ(port.read(&got, 1), 0);

    port.queueInput({1, 2, 3});
    port.purge(true, false);
    EXPECT_EQ(port.pendingInput(), 0u);
    EXPECT_EQ(port.written(), std::vector<uint8_t>{0x5A});
}

TEST(VirtualPortSystem, OpensByNameExclusivelyAndReportsRefusals)
{
    VirtualPortSystem ports;
    auto com1 = std::make_shared<VirtualSerialPort>();
    ports.attachSerial("Com1", com1);
    SystemError error;
    {
        auto open = ports.openSerial("COM1", &error);
        ASSERT_NE(open, nullptr);
        EXPECT_TRUE(ports.isOpen("Com1"));
        open->setDtr(true);
        EXPECT_TRUE(com1->dtr());
        EXPECT_EQ(ports.openSerial("Com1", &error), nullptr);
        EXPECT_EQ(error.code, EBUSY);
    }
    EXPECT_FALSE(ports.isOpen("Com1"));

    EXPECT_EQ(ports.openSerial("Com2", &error), nullptr);
    EXPECT_EQ(error.code, ENOENT);
    ports.refuse("Com1", EACCES);
    EXPECT_EQ(ports.openSerial("Com1", &error), nullptr);
    EXPECT_EQ(error.code, EACCES);
    EXPECT_EQ(error.text, systemErrorText(EACCES));
    EXPECT_EQ(ports.claimRegisters("Com1", 0x3F8, 8).code, EACCES);
    EXPECT_FALSE(ports.claimRegisters("LPT1", 0x378, 3).failed());
    ASSERT_EQ(ports.claims().size(), 1u);
    EXPECT_EQ(ports.claims()[0].base, 0x378);
}

}  // namespace
}  // namespace platform
