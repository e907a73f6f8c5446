// Runs the card loader in the simulator behind the reader code and prints its
// figures for both card clocks: its size, the instruction cycles a byte and a
// block take on the line (as the host sees them), and the virtual and host
// time of writing and reading back the whole 2048-byte EEPROM.
//
//   cardloaderbench

#include "platform/clock.h"
#include "platform/port_system.h"
#include "programmer/hardware/card_loader.h"
#include "programmer/hardware/cardsim/simulated_card.h"
#include "programmer/hardware/port_access.h"
#include "programmer/hardware/smartcard.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace brennik;

namespace {

struct Clock {
    int freq;
    double hz;
};

class Run {
public:
    explicit Run(const Clock& c) : c_(c)
    {
        platform::setPortSystem(&ports_);
        platform::setClock(&clock_);
        card_ = std::make_shared<bench::SimulatedCard>(c.hz, false, clock_);
        ports_.attachSerial("COM1", card_);
        options_.Freq = c.freq;
    }
    ~Run()
    {
        ClosePort();
        platform::setPortSystem(nullptr);
        platform::setClock(nullptr);
    }

    // Instruction cycles since `sinceNs` of virtual time.
    double cyclesSince(int64_t sinceNs) { return double(clock_.nowNs() - sinceNs) * 1e-9 * c_.hz / 4; }

    void blocks()
    {
        host_.openAndReset(options_);
        for (uint8_t h : {0xCA, 0x21, 0x00, 0x10, 0x08}) host_.send(h);
        int64_t t = clock_.nowNs();
        uint8_t b;
        host_.take(b);
        const double readFetch = cyclesSince(t);
        t = clock_.nowNs();
        for (int i = 0; i < 10; ++i) host_.take(b);
        const double perByte = cyclesSince(t) / 10;

        for (uint8_t h : {0xCA, 0x20, 0x00, 0x10, 0x08}) host_.send(h);
        host_.take(b);
        t = clock_.nowNs();
        for (int i = 0; i < 8; ++i) host_.send(uint8_t(i));
        const double perByteIn = cyclesSince(t) / 8;
        t = clock_.nowNs();
        host_.take(b);
        const double writeStore = cyclesSince(t);
        host_.take(b);
        std::printf("  byte sent by the card, back to back:        %6.0f cycles\n", perByte);
        std::printf("  byte sent by the host and its echo:         %6.0f cycles\n", perByteIn);
        std::printf("  read block: P3 echo to the procedure byte:  %6.0f cycles (%.2f ms)\n", readFetch,
                    readFetch * 4e3 / c_.hz);
        std::printf("  write block: last data echo to the status:  %6.0f cycles (%.2f ms)\n", writeStore,
                    writeStore * 4e3 / c_.hz);
        ClosePort();
    }

    void whole()
    {
        std::vector<uint16_t> image(2048);
        for (size_t i = 0; i < image.size(); ++i) image[i] = uint16_t((i * 7 + 3) & 0xFF);
        std::vector<uint16_t> back(2048);
        CardUi ui;
        const int64_t steps0 = card_->steps;
        const auto h0 = std::chrono::steady_clock::now();
        int64_t t = clock_.nowNs();
        const CardResult w = WriteCard(options_, image, ui);
        const double writeS = double(clock_.nowNs() - t) / 1e9;
        t = clock_.nowNs();
        const CardResult r = ReadCard(options_, back, ui);
        const double readS = double(clock_.nowNs() - t) / 1e9;
        const double hostS = std::chrono::duration<double>(std::chrono::steady_clock::now() - h0).count();
        const bool good = w.Outcome == CardOutcome::Complete && r.Outcome == CardOutcome::Complete && back == image;
        std::printf("  2048 bytes: write %.2f s, read %.2f s of card time; %lld card instructions in %.2f s "
                    "host time (%.0f ns each)%s\n",
                    writeS, readS, (long long)(card_->steps - steps0), hostS,
                    hostS * 1e9 / double(card_->steps - steps0), good ? "" : "  TRANSFER FAILED");
    }

private:
    Clock c_;
    platform::VirtualPortSystem ports_;
    platform::VirtualClock clock_;
    std::shared_ptr<bench::SimulatedCard> card_;
    bench::CardHost host_;
    SmartcardOptions options_;
};

}  // namespace

int main()
{
    int words = kLoaderProgramWords;
    while (words > 0 && LoaderCode[size_t(words - 1)] == 0x3FFF) --words;
    std::printf("card loader: %d program words of %d\n", words, kLoaderProgramWords);
    for (const Clock& c : {Clock{0, 6.0e6}, Clock{1, 3.579545e6}}) {
        std::printf("Freq %d (%.2f MHz, %d baud, 372 clocks = 93 cycles per bit):\n", c.freq, c.hz / 1e6,
                    c.freq == 0 ? 16100 : 9600);
        Run(c).blocks();
        Run(c).whole();
    }
    return 0;
}
