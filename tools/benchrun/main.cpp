// brennik_benchrun: the brennik program for process tests.  With
// BRENNIK_TEST_BENCH=jdm-CHIP the ports are a virtual bench with the JDM
// programmer on Com1 and a chip in its socket: jdm-16f84 (the 18-pin
// socket), a serial EEPROM in the 8-pin socket, named as the bench models
// name it (jdm-24c256, jdm-25040, jdm-93c46, ...), an AVR (jdm-90s2313, its
// flash) or the 89S53 (jdm-89s53).  The chip's memory is written to
// $BRENNIK_TEST_IMAGE when the program ends, one hexadecimal value a line
// (words of four digits for the PIC and the MicroWire parts, bytes of two
// for the others), and for an SPI EEPROM a last line "status XX" with its
// status register's protection bits; $BRENNIK_TEST_CHIP, in the same form,
// is the chip before the run (else it is blank).  jdm-empty is the JDM
// programmer with nothing in its socket, jdm-unplugged a Com1 with no
// programmer on it, jdm-stuck-low and jdm-stuck-high the JDM whose data
// line is held at one level.  The same names with lpt- in place of jdm-
// (lpt-24c02, lpt-empty, lpt-stuck-low, lpt-stuck-high) put the chip on
// the Conquest programmer (type 1) on LPT1 instead, for a run whose
// settings choose it (Programmer=1, Port=LPT1).  The shipped program has no
// such switch.
#include "programmer/app/ui/run_program.h"
#include "programmer/hardware/virtual/avr_serial_model.h"
#include "programmer/hardware/virtual/bench.h"
#include "programmer/hardware/virtual/i2c_eeprom_model.h"
#include "programmer/hardware/virtual/microwire_model.h"
#include "programmer/hardware/virtual/pic_serial_model.h"
#include "programmer/hardware/virtual/s53_serial_model.h"
#include "programmer/hardware/virtual/spi_eeprom_model.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace brennik::bench;

// A chip of the socket and its memory as the image file holds it.
struct SocketChip {
    virtual ~SocketChip() = default;
    virtual TargetDevice& device() = 0;
    virtual int socketPins() const { return 8; }
    // Reads the values of the file into the memory; a line that holds no
    // value ends the memory part.
    virtual void load(FILE* f) = 0;
    virtual void store(FILE* f) = 0;
};

template <typename Word>
void LoadValues(FILE* f, std::vector<Word>& memory)
{
    unsigned value = 0;
    for (size_t i = 0; i < memory.size() && std::fscanf(f, "%x", &value) == 1; ++i) memory[i] = Word(value);
}

template <typename Word>
void StoreValues(FILE* f, const std::vector<Word>& memory, size_t count, const char* format)
{
    for (size_t i = 0; i < count && i < memory.size(); ++i) std::fprintf(f, format, unsigned(memory[i]));
}

struct Pic final : SocketChip {
    PicSerialModel chip{picChip("16F84")};
    TargetDevice& device() override { return chip; }
    int socketPins() const override { return 18; }
    void load(FILE* f) override { LoadValues(f, chip.code()); }
    void store(FILE* f) override { StoreValues(f, chip.code(), 1024, "%04X\n"); }
};

// A serial EEPROM in the 8-pin socket: its memory, one value a line in
// `format`.
template <typename Model>
struct Eeprom : SocketChip {
    template <typename Spec>
    Eeprom(const Spec& spec, const char* format) : chip(spec), format(format) {}
    Model chip;
    const char* format;
    TargetDevice& device() override { return chip; }
    void load(FILE* f) override { LoadValues(f, chip.memory()); }
    void store(FILE* f) override { StoreValues(f, chip.memory(), chip.memory().size(), format); }
};

// A microcontroller programmed over SPI: its flash, a byte a line.
template <typename Model>
struct SpiMicro final : SocketChip {
    template <typename... Spec>
    SpiMicro(int pins, const Spec&... spec) : chip(spec...), pins(pins) {}
    Model chip;
    int pins;
    TargetDevice& device() override { return chip; }
    int socketPins() const override { return pins; }
    void load(FILE* f) override { LoadValues(f, chip.flash()); }
    void store(FILE* f) override { StoreValues(f, chip.flash(), chip.flash().size(), "%02X\n"); }
};

// An SPI EEPROM's file adds its status register's protection bits.
struct Spi final : Eeprom<SpiEepromModel> {
    explicit Spi(const char* name) : Eeprom(spiChip(name), "%02X\n") {}
    void load(FILE* f) override
    {
        Eeprom::load(f);
        unsigned status = 0;
        if (std::fscanf(f, " status %x", &status) == 1) chip.protectBits = uint8_t(status);
    }
    void store(FILE* f) override
    {
        Eeprom::store(f);
        std::fprintf(f, "status %02X\n", unsigned(chip.protectBits));
    }
};

// The programmer type a bench name puts the chip on: 0 (JDM) for jdm-,
// 1 (Conquest, on LPT1) for lpt-; -1 for any other name.
int BenchProgrammer(const char* wanted)
{
    if (!wanted) return -1;
    if (std::strncmp(wanted, "jdm-", 4) == 0) return 0;
    if (std::strncmp(wanted, "lpt-", 4) == 0) return 1;
    return -1;
}

// The chip a bench name asks for, or none.
std::unique_ptr<SocketChip> MakeChip(const char* wanted)
{
    if (BenchProgrammer(wanted) < 0) return nullptr;
    std::string name = wanted + 4;
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (name == "16F84") return std::make_unique<Pic>();
    if (name == "89S53") return std::make_unique<SpiMicro<S53SerialModel>>(40);
    // The model tables refuse a name they do not hold.
    try {
        return std::make_unique<Eeprom<I2CEepromModel>>(i2cChip(name.c_str()), "%02X\n");
    } catch (const std::invalid_argument&) {
    }
    try {
        return std::make_unique<Spi>(name.c_str());
    } catch (const std::invalid_argument&) {
    }
    try {
        return std::make_unique<Eeprom<MicroWireModel>>(microWireChip(name.c_str()), "%04X\n");
    } catch (const std::invalid_argument&) {
    }
    try {
        return std::make_unique<SpiMicro<AvrSerialModel>>(20, avrChip(name.c_str()));
    } catch (const std::invalid_argument&) {
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* wanted = std::getenv("BRENNIK_TEST_BENCH");
    const int type = BenchProgrammer(wanted);
    // The name after the programmer's prefix.
    auto named = [&](const char* name) { return type >= 0 && std::strcmp(wanted + 4, name) == 0; };
    const bool unplugged = type == 0 && named("unplugged");
    const bool stuckLow = named("stuck-low"), stuckHigh = named("stuck-high");
    const bool noChip = named("empty") || unplugged || stuckLow || stuckHigh;   // a bench without a chip
    const std::unique_ptr<SocketChip> chip = MakeChip(noChip ? nullptr : wanted);
    if (wanted && !chip && !noChip) {
        std::fprintf(stderr, "brennik_benchrun: no bench %s\n", wanted);
        return 2;
    }
    if (const char* before = std::getenv("BRENNIK_TEST_CHIP"); chip && before) {
        if (FILE* f = std::fopen(before, "r")) {
            chip->load(f);
            std::fclose(f);
        }
    }
    std::unique_ptr<VirtualBench> bench;
    auto install = [&] {
        if (!chip && !noChip) return;
        bench = std::make_unique<VirtualBench>(BenchSetup{type, {}, false, chip ? chip->socketPins() : 18});
        bench->board().tracing = false;
        if (chip) bench->insert(chip->device());
        if (unplugged) bench->jdm()->setPluggedIn(false);
        if (stuckLow || stuckHigh) bench->board().dataStuck = stuckHigh;
        bench->resetHardwareVars();
    };
    const int status = brennik::RunBrennik(argc, argv, install);
    bench.reset();
    if (chip) {
        if (const char* image = std::getenv("BRENNIK_TEST_IMAGE")) {
            if (FILE* f = std::fopen(image, "w")) {
                chip->store(f);
                std::fclose(f);
            }
        }
        if (!chip->device().violations().empty()) return 3;
    }
    return status;
}
