#include "programmer/hardware/virtual/bench.h"

#include "platform/port_io.h"
#include "programmer/hardware/hardware_vars.h"
#include "programmer/hardware/port_access.h"

namespace brennik::bench {

void JdmSerialPort::spend()
{
    if (board_) clock_.advanceNs(board_->accessNs);
}

bool JdmSerialPort::setDtr(bool on)
{
    if (!VirtualSerialPort::setDtr(on)) return false;   // hung up
    if (board_) board_->setDtr(on);
    spend();
    return true;
}

bool JdmSerialPort::setRts(bool on)
{
    if (!VirtualSerialPort::setRts(on)) return false;   // hung up
    if (board_) board_->setRts(on);
    spend();
    return true;
}

bool JdmSerialPort::setBreak(bool on)
{
    if (!VirtualSerialPort::setBreak(on)) return false;   // hung up
    if (board_) board_->setBreak(on);
    spend();
    return true;
}

bool JdmSerialPort::modemStatus(uint8_t& status)
{
    const bool answered = VirtualSerialPort::modemStatus(status);
    if (!answered || !board_) return answered;
    status = board_->cts() ? platform::kCts : 0;
    spend();
    return true;
}

int JdmSerialPort::write(const uint8_t* data, int n)
{
    const int written = VirtualSerialPort::write(data, n);
    spend();
    return written;
}

VirtualBench::VirtualBench(const BenchSetup& setup) : setup_(setup)
{
    if (setup.type == 0) {
        auto uart = std::make_unique<UartJdmBoard>(clock, setup.variant);
        uart_ = uart.get();
        jdm_ = uart.get();
        if (!setup.api) bus.attach(uart_, kComBase, 8);
        board_ = std::move(uart);
        portName_ = "Com1";
    } else {
        auto lpt = std::make_unique<ParallelBoard>(clock, boardWiring(setup.type), setup.variant);
        parallel_ = lpt.get();
        bus.attach(parallel_, kLptBase, 3);
        board_ = std::move(lpt);
        portName_ = "LPT1";
    }
    board_->socketPins = setup.socketPins;
    board_->refresh();
    // COM1 exists on every bench; only the JDM in Api mode draws its lines
    // through it.
    serial_ = std::make_shared<JdmSerialPort>(clock, setup.type == 0 && setup.api ? jdm_ : nullptr);
    ports.attachSerial("Com1", serial_);

    platform::setClock(&clock);
    platform::setPortIo(&bus);
    platform::setPortSystem(&ports);
    resetHardwareVars();
}

VirtualBench::~VirtualBench()
{
    ClosePort();
    platform::setPortSystem(nullptr);
    platform::setPortIo(nullptr);
    platform::setClock(nullptr);
}

bool VirtualBench::portOpen() const
{
    return ports.isOpen(portName_) || !ports.claims().empty() || CommHandle != nullptr;
}

void VirtualBench::resetHardwareVars()
{
    ProgrammerType = setup_.type;
    SetPortBase(setup_.type == 0 ? kComBase : kLptBase);
    Api = setup_.api;
    InvertDataOut = setup_.variant.dataOut;
    InvertDataIn = setup_.variant.dataIn;
    InvertSCK = setup_.variant.clock;
    InvertMCLR = setup_.variant.vpp;
    InvertVCC = setup_.variant.vcc;
    InvertVPP = false;
    IODelay = 2;
    PowerControl = false;
    OutHigh = false;
    BitDelay = 20;
    VccDelay = 3500;
    DevicePins = setup_.socketPins;
    BeginProgramCmd = 0x0608;
    ProgramDelay = 10;
    LineState = 0;
    DataIn = 0;
    ReceivedData = 0;
    ReadPhase = false;
    CriticalDepth = 0;
}

}  // namespace brennik::bench
