// What the serial memory models of the bench share: the four pins they use
// (supply, select, clock, data), their edges, when each line last changed,
// and the check of a data sheet's minimum time between two events.
//
// Sources: the data sheets named in each memory model's header.
#pragma once

#include "programmer/hardware/virtual/target.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace brennik::bench {

inline constexpr int64_t kNever = std::numeric_limits<int64_t>::min() / 2;
inline constexpr int64_t kUs = 1000;
inline constexpr int64_t kMs = 1000 * kUs;

// Which socket pin feeds the chip's supply.
enum class SupplyPin { Vcc, Vpp };

struct SerialPins {
    bool power = false;
    bool select = false;   // chip select, IM-Bus ident (the MCLR line)
    bool clock = false;
    bool data = false;     // the programmer's drive on the data line
};

struct PinEdges {
    bool powerOn = false, powerOff = false;
    bool selectOn = false, selectOff = false;
    bool clockUp = false, clockDown = false;
    bool dataUp = false, dataDown = false;
};

// A chip's data output: each change becomes visible delayNs after the edge
// that caused it; until then the line shows the previous level.  Released
// (high) is the idle level.
class DelayedOutput {
public:
    void set(bool level, int64_t now, int64_t delayNs)
    {
        prev_ = at(now);
        level_ = level;
        validNs_ = now + delayNs;
    }
    void release() { level_ = prev_ = true; }
    bool at(int64_t now) const { return now >= validNs_ ? level_ : prev_; }
    // The output is still changing at now.
    bool settling(int64_t now) const { return level_ != prev_ && now < validNs_; }

private:
    bool level_ = true;
    bool prev_ = true;
    int64_t validNs_ = 0;
};

// The entry of a chip table by name.
template <typename Spec>
const Spec& findChip(const std::vector<Spec>& chips, const char* name)
{
    for (const auto& c : chips)
        if (std::strcmp(c.name, name) == 0) return c;
    throw std::invalid_argument(std::string("no chip model ") + name);
}

class SerialChip : public TargetDevice {
public:
    explicit SerialChip(SupplyPin supply = SupplyPin::Vcc) : supply_(supply) {}
    void setSupply(SupplyPin supply) { supply_ = supply; }

    void pinsChanged(const TargetPins& pins, int64_t nowNs) final;

protected:
    // Called with the edges of one pin change; the times below still hold
    // the previous changes.
    virtual void step(const PinEdges& e, const SerialPins& p, int64_t now) = 0;
    // A write cycle of the chip's own runs at now (a chip stuck busy by a
    // test's fault aside): the supply must not go off then.
    virtual bool cycleRunning(int64_t) const { return false; }
    // Reports a violation when less than minNs passed since an event.
    void requireGap(int64_t now, int64_t since, int64_t minNs, const char* rule);

    const SerialPins& pins() const { return pins_; }
    int64_t clockRiseNs = kNever, clockFallNs = kNever, dataChangeNs = kNever, selectChangeNs = kNever,
            powerOnNs = kNever;

private:
    SupplyPin supply_;
    SerialPins pins_;
};

}  // namespace brennik::bench
