// The machine primitives of the execution step, inline: they run several
// times per simulated instruction.
#pragma once

namespace lurvex {

inline int Simulator::bankedindex(int f) const
{
    const int status = regfile[reg::status];
    if (f == 0) return regfile[reg::fsr] + ((status & 0x80) << 1);
    return f + ((status >> 5) & 3) * 128;
}

inline int Simulator::readregister(int f)
{
    updateports();
    return readphys(mapped(f));
}

inline void Simulator::writeregister(int f, int value) { writephys(mapped(f), value); }

// The physical register of a file address.
inline int Simulator::mapped(int f) const { return tables.regmap[static_cast<size_t>(bankedindex(f))]; }

// A port register reads its pin levels, any other its cell.
inline int Simulator::readphys(int phys) const
{
    const unsigned port = static_cast<unsigned>(phys - reg::porta);
    if (port < static_cast<unsigned>(portcount_)) return pinlevel[port];
    return regfile[static_cast<size_t>(phys)];
}

inline void Simulator::writephys(int phys, int value)
{
    if (phys == reg::pcl) {
        pcreg = regfile[reg::pclath] * 256 + value;
        updatepcl();
        cycletick();  // a computed jump costs an extra cycle
        return;
    }
    regfile[static_cast<size_t>(phys)] = value & tables.writemask[static_cast<size_t>(phys)];
    attention_ |= static_cast<uint8_t>(writeeffects_[static_cast<size_t>(phys)] & writeneeds);
    if (phys == reg::tmr0 && !(regfile[reg::option] & 0x08)) prescount = 0;
    settimer0();
}

inline void Simulator::updatepcl() { regfile[reg::pcl] = pcreg & 0xFF; }

inline void Simulator::incrementpc()
{
    pcreg = (pcreg + 1) & 0x1FFF;
    updatepcl();
}

inline void Simulator::stackpush() { stackptr = stackptr == 8 ? 1 : stackptr + 1; }

inline void Simulator::stackpop() { stackptr = stackptr == 1 ? 8 : stackptr - 1; }

inline void Simulator::tmr0increment()
{
    const int option = regfile[reg::option];
    const bool counts = (option & 0x08) || ++prescount >= (2 << (option & 7));
    if (counts) {
        if (!(option & 0x08)) prescount = 0;
        if (++regfile[reg::tmr0] == 256) {
            regfile[reg::tmr0] = 0;
            regfile[reg::intcon] |= 0x04;
        }
    }
    settimer0();
}

inline void Simulator::cycletick()
{
    cyclecount += 4;
    if (!(regfile[reg::option] & 0x20)) tmr0increment();
}

// The carry (bit 0) and digit carry (bit 1) of a + b and of a - b, as
// STATUS holds them.
constexpr int addflags(int a, int b) { return (a + b > 255 ? 0x01 : 0) | ((a & 15) + (b & 15) > 15 ? 0x02 : 0); }
constexpr int subflags(int a, int b) { return (a >= b ? 0x01 : 0) | ((a & 15) >= (b & 15) ? 0x02 : 0); }
// The zero flag (bit 2) of a result.
constexpr int zeroflag(int x) { return x == 0 ? 0x04 : 0; }

template <Simulator::PortMode M>
inline void Simulator::updateportsfor()
{
    constexpr int ports = portsof(M);
    constexpr bool analog = M != PortMode::Digital2;
    for (int p = 0; p < ports; ++p) pininput[static_cast<size_t>(p)] &= regfile[static_cast<size_t>(reg::trisa + p)];
    [[maybe_unused]] int roles = 0;
    if constexpr (analog) {
        roles = analogroles();
        analogclear(roles);
    }
    for (int p = 0; p < ports; ++p) {
        const int tris = regfile[static_cast<size_t>(reg::trisa + p)];
        pinlevel[static_cast<size_t>(p)] =
            (regfile[static_cast<size_t>(reg::porta + p)] & ~tris & 0xFF) | (tris & pininput[static_cast<size_t>(p)]);
    }
    if constexpr (analog) analogfollow(roles);
}

// The pin levels alone, for a change of a port without analog pins: the
// analog state (roles, cleared analog inputs, analog values of port A and E
// levels) stays as the last `updateportsfor` left it, which is what it would
// compute again.
template <Simulator::PortMode M>
inline void Simulator::updatelevelsfor()
{
    for (int p = 0; p < portsof(M); ++p) {
        const int tris = regfile[static_cast<size_t>(reg::trisa + p)];
        pininput[static_cast<size_t>(p)] &= tris;
        pinlevel[static_cast<size_t>(p)] =
            (regfile[static_cast<size_t>(reg::porta + p)] & ~tris & 0xFF) | (tris & pininput[static_cast<size_t>(p)]);
    }
}

inline void Simulator::updateports()
{
    attention_ |= needcmp;
    switch (portmode_) {
    case PortMode::Digital2: updateportsfor<PortMode::Digital2>(); break;
    case PortMode::Analog2: updateportsfor<PortMode::Analog2>(); break;
    case PortMode::Analog3: updateportsfor<PortMode::Analog3>(); break;
    case PortMode::Analog5: updateportsfor<PortMode::Analog5>(); break;
    }
}

}  // namespace lurvex
