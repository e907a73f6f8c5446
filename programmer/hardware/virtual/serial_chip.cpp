#include "programmer/hardware/virtual/serial_chip.h"

namespace brennik::bench {

void SerialChip::pinsChanged(const TargetPins& t, int64_t now)
{
    SerialPins p;
    p.power = supply_ == SupplyPin::Vcc ? t.vdd : t.vpp;
    p.select = t.vpp;
    p.clock = t.clock;
    p.data = t.data;
    PinEdges e;
    e.powerOn = p.power && !pins_.power;
    e.powerOff = !p.power && pins_.power;
    e.selectOn = p.select && !pins_.select;
    e.selectOff = !p.select && pins_.select;
    e.clockUp = p.clock && !pins_.clock;
    e.clockDown = !p.clock && pins_.clock;
    e.dataUp = p.data && !pins_.data;
    e.dataDown = !p.data && pins_.data;
    if (e.powerOff && cycleRunning(now)) violate(now, "supply removed during the write cycle");
    step(e, p, now);
    if (e.powerOn) powerOnNs = now;
    if (e.selectOn || e.selectOff) selectChangeNs = now;
    if (e.clockUp) clockRiseNs = now;
    if (e.clockDown) clockFallNs = now;
    if (e.dataUp || e.dataDown) dataChangeNs = now;
    pins_ = p;
}

void SerialChip::requireGap(int64_t now, int64_t since, int64_t minNs, const char* rule)
{
    if (since == kNever || now - since >= minNs) return;
    violate(now, std::string(rule) + ": " + std::to_string(now - since) + " ns, at least "
                     + std::to_string(minNs) + " ns");
}

}  // namespace brennik::bench
