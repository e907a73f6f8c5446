// Virtual time of the device commands on the bench's device models.
//
// For one device of every family (and the PIC roads) the program runs
// Program All with the verify that follows it, then Read All into a cleared
// buffer set, and prints per command the virtual time and the sum of the
// waits the host code itself asks for (sleeps and busy waits, as the
// algorithms prescribe them); the rest is port time at the bench's bus
// speed (1 us per register access) and the serial-function calls.  A row
// says "ok" when the verify passed, Read All gave the image back and the
// chip model saw no timing violation.
//
// Usage: commandtimes
#include "bench/silent_host.h"
#include "platform/clock.h"
#include "programmer/hardware/virtual/wait_counter.h"
#include "platform/services.h"
#include "programmer/devices/buffer_set.h"
#include "programmer/devices/catalogue.h"
#include "programmer/devices/selection.h"
#include "programmer/hardware/commands/device_commands.h"
#include "programmer/hardware/virtual/avr_serial_model.h"
#include "programmer/hardware/virtual/bench.h"
#include "programmer/hardware/virtual/i2c_eeprom_model.h"
#include "programmer/hardware/virtual/imbus_model.h"
#include "programmer/hardware/virtual/micro_bench.h"
#include "programmer/hardware/virtual/microwire_model.h"
#include "programmer/hardware/virtual/pic_serial_model.h"
#include "programmer/hardware/virtual/s53_serial_model.h"
#include "programmer/hardware/virtual/spi_eeprom_model.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace brennik;

namespace {

// The windows, reduced to what a headless run needs.
class Progress final : public CommandProgress {
public:
    void InitProgress(int) override {}
    void ResetProgress() override {}
    void ShowProgress(int) override {}
    void RunAndWait(const std::function<void()>& call) override { queue.RunAndWait(call); }
    void Show() override {}
    void Hide() override {}
    void Repaint() override {}
    void SetCaption(const std::string&) override {}
    void SetLabel(const std::string&) override {}
    void SetRange(int) override {}
    void SetPosition(int) override {}
    void SetBusy() override {}
    void SetActiveThread(std::weak_ptr<WorkerControl>) override {}
    std::atomic<bool>& Cancelled() override { return cancelled; }
    CallQueue queue;
    std::atomic<bool> cancelled{false};
};

class Host final : public benchmarks::SilentHost {
public:
    explicit Host(Progress& p) : progress_(p) {}
    // Ticked boxes keep the 89Cx051's lock bits unprogrammed; the others'
    // stay unprogrammed unticked.
    bool LockBoxChecked(int) override { return flashMicro; }
    void ProcessMessages() override { progress_.queue.Pump(0); }
    void WaitMessages() override { progress_.queue.Pump(1); }
    bool flashMicro = false;

private:
    Progress& progress_;
};

std::vector<uint16_t> Image(int words, uint16_t mask, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint16_t> image(static_cast<size_t>(words));
    for (auto& w : image) w = uint16_t(rng() & mask);
    return image;
}

void Measure(const char* deviceName, const char* programmer, bench::VirtualBench& b,
             const std::vector<bench::Violation>& violations, int type)
{
    const TCatalogueEntry* entry = FindDeviceByName(deviceName);
    TDevice device;
    SelectDevice(entry->Number, device);
    TBufferSet buffers;
    buffers.FillAll(device.BlankValue);
    CommandOptions options;
    options.Verify = true;
    CommandProgrammer setup{type, b.portName()};
    Progress progress;
    Host host(progress);
    host.flashMicro = device.Family == dfFlashMicro;
    platform::RecordingMessages messages;
    platform::setMessages(&messages);
    DeviceCommands commands(device, buffers, options, setup, host, progress);

    // The whole image; 12-bit parts keep their four ID words (and the
    // calibration word) blank.
    const int idWords = device.IdInCode ? 4 : 0;
    const int calibration = device.OscCalLast ? 1 : 0;
    std::vector<uint16_t> image = Image(device.CodeSize - idWords - calibration, device.BlankValue, 7);
    image.resize(size_t(device.CodeSize), device.BlankValue);
    std::copy(image.begin(), image.end(), buffers.Active().Code.begin());
    const std::vector<uint16_t> data = Image(device.DataSize, 0xFF, 8);
    std::copy(data.begin(), data.end(), buffers.Active().Data.begin());
    if (device.Family == dfSpiEeprom) buffers.Active().Config[0] = 0;

    b.board().tracing = false;
    bench::WaitCounter counter(b.clock);
    const int64_t t0 = b.clock.nowNs(), w0 = counter.waitedNs;
    commands.ProgramAll();
    const int64_t t1 = b.clock.nowNs(), w1 = counter.waitedNs;
    const bool verified = messages.boxes.size() == 1 && messages.boxes[0].text == "Device successfully verified!";
    buffers.FillAll(0);
    commands.ReadAll();
    const int64_t t2 = b.clock.nowNs(), w2 = counter.waitedNs;
    bool same = std::equal(image.begin() + 0, image.begin() + (device.CodeSize - idWords - calibration),
                           buffers.Active().Code.begin());
    same = same && std::equal(data.begin(), data.end(), buffers.Active().Data.begin());
    platform::setMessages(nullptr);

    auto s = [](int64_t ns) { return double(ns) * 1e-9; };
    const bool clean = violations.empty();
    std::printf("%-12s %-22s %6d %6d | %9.3f %9.3f %6.2f%% | %9.3f %9.3f %6.2f%% | %s%s%s\n", deviceName, programmer,
                device.CodeSize, device.DataSize, s(t1 - t0), s(w1 - w0),
                100.0 * double((t1 - t0) - (w1 - w0)) / double(w1 - w0), s(t2 - t1), s(w2 - w1),
                100.0 * double((t2 - t1) - (w2 - w1)) / double(w2 - w1),
                verified ? "verified" : ("NOT VERIFIED: " + (messages.boxes.empty() ? std::string("-")
                                                                                    : messages.boxes[0].text))
                                            .c_str(),
                same ? ", read back" : ", READ DIFFERS", clean ? "" : ", VIOLATIONS");
}

template <typename Model, typename Spec>
void OnLineBoard(const char* device, const char* programmer, int type, const Spec& spec, int socketPins = 18)
{
    bench::VirtualBench b(bench::BenchSetup{type, {}, false, socketPins});
    Model chip(spec);
    b.insert(chip);
    Measure(device, programmer, b, chip.violations(), type);
}

}  // namespace

int main()
{
    std::printf("Program All (with verify) and Read All on the virtual bench; times in virtual seconds\n");
    std::printf("%-12s %-22s %6s %6s | %9s %9s %7s | %9s %9s %7s | %s\n", "device", "programmer", "code", "data",
                "program", "waits", "over", "read", "waits", "over", "result");
    using namespace bench;
    OnLineBoard<PicSerialModel>("PIC 16F84", "Conquest (LPT)", 1, picChip("16F84"));
    OnLineBoard<PicSerialModel>("PIC 16F84", "JDM (COM)", 0, picChip("16F84"));
    OnLineBoard<PicSerialModel>("PIC 16F84A", "Conquest (LPT)", 1, picChip("16F84A"));
    OnLineBoard<PicSerialModel>("PIC 16C622", "Conquest (LPT)", 1, picChip("16C622"));
    {
        VirtualBench b(BenchSetup{1});
        PicSerialModel chip(picChip("12C508"));
        chip.preloadCalibration(0x0C30);
        b.insert(chip);
        Measure("PIC 12C508", "Conquest (LPT)", b, chip.violations(), 1);
    }
    OnLineBoard<PicSerialModel>("PIC 16C715", "Conquest (LPT)", 1, picChip("16C715"));
    {
        TaitBench t("16C54", false);
        Measure("PIC 16C54", "TAIT Parallel", t.bench, t.chip.violations(), 5);
    }
    OnLineBoard<AvrSerialModel>("90S2313", "STK200 (LPT)", 8, avrChip("90S2313"), 20);
    OnLineBoard<AvrSerialModel>("90S8515", "STK200 (LPT)", 8, avrChip("90S8515"), 40);
    {
        TafeBench t("89C2051");
        Measure("89C2051", "TAFE (LPT)", t.bench, t.chip.violations(), 2);
    }
    {
        VirtualBench b(BenchSetup{8});
        S53SerialModel chip;
        b.insert(chip);
        Measure("89S53", "STK200 (LPT)", b, chip.violations(), 8);
    }
    OnLineBoard<I2CEepromModel>("24C02", "Conquest (LPT)", 1, i2cChip("24C02"), 8);
    OnLineBoard<I2CEepromModel>("24C64", "Conquest (LPT)", 1, i2cChip("24C64"), 8);
    OnLineBoard<MicroWireModel>("93C46", "Conquest (LPT)", 1, microWireChip("93C46"), 8);
    OnLineBoard<MicroWireModel>("59C11", "Conquest (LPT)", 1, microWireChip("59C11"), 8);
    OnLineBoard<SpiEepromModel>("25040", "Conquest (LPT)", 1, spiChip("25040"), 8);
    OnLineBoard<SpiEepromModel>("25080", "Conquest (LPT)", 1, spiChip("25080"), 8);
    OnLineBoard<IMBusModel>("MDA 2062", "ProPic 2 (LPT)", 6, imBusChip("MDA 2062"), 8);
    return 0;
}
