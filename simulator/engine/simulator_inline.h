// The machine primitives of the execution step, inline: they run several
// times per simulated instruction.
#pragma once

#include <cstring>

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
    portsdirty_ |= feedsports_[static_cast<size_t>(phys)];
    if (phys == reg::tmr0 && !(regfile[reg::option] & 0x08)) prescount = 0;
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
    if (!(option & 0x08)) {
        if (++prescount < (2 << (option & 7))) return;
        prescount = 0;
    }
    if (++regfile[reg::tmr0] == 256) {
        regfile[reg::tmr0] = 0;
        regfile[reg::intcon] |= 0x04;
    }
}

inline void Simulator::cycletick()
{
    cyclecount += 4;
    if (!(regfile[reg::option] & 0x20)) tmr0increment();
}

inline void Simulator::storestatusflags()
{
    regfile[reg::status] = (regfile[reg::status] & 0xF8) | statusflags;
}

inline void Simulator::setzeroflag(int r)
{
    statusflags = r == 0 ? statusflags | 0x04 : statusflags & ~0x04;
    storestatusflags();
}

inline void Simulator::setaddflags(int a, int b)
{
    statusflags &= ~0x03;
    if (a + b > 255) statusflags |= 0x01;
    if ((a & 15) + (b & 15) > 15) statusflags |= 0x02;
    storestatusflags();
}

inline void Simulator::setsubflags(int a, int b)
{
    statusflags &= ~0x03;
    if (a >= b) statusflags |= 0x01;
    if ((a & 15) >= (b & 15)) statusflags |= 0x02;
    storestatusflags();
}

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
    inputseen_ = pininput;
    if constexpr (analog) analogseen_ = analogvalue;
}

namespace detail {
// Whether the first n ints of a and b differ, compared 8 bytes at a time.
template <size_t n>
inline uint64_t intsdiffer(const int* a, const int* b)
{
    uint64_t diff = 0;
    for (size_t i = 0; i + 2 <= n; i += 2) {
        uint64_t x, y;
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        diff |= x ^ y;
    }
    if constexpr (n % 2 != 0) diff |= static_cast<uint32_t>(a[n - 1] ^ b[n - 1]);
    return diff;
}
}  // namespace detail

// A user level or analog value changed since the last update (the pin views
// write them between steps).  Only the slots the update reads count.
template <Simulator::PortMode M>
inline bool Simulator::userinputschanged() const
{
    constexpr size_t ports = portsof(M);
    constexpr size_t channels = M == PortMode::Digital2 ? 0 : M == PortMode::Analog2 ? 4 : M == PortMode::Analog3 ? 5 : 8;
    uint64_t diff = detail::intsdiffer<ports>(pininput.data(), inputseen_.data());
    if constexpr (channels > 0) diff |= detail::intsdiffer<channels>(analogvalue.data(), analogseen_.data());
    return diff != 0;
}

inline void Simulator::updateports()
{
    cmpagain_ = true;
    switch (portmode_) {
    case PortMode::Digital2: updateportsfor<PortMode::Digital2>(); break;
    case PortMode::Analog2: updateportsfor<PortMode::Analog2>(); break;
    case PortMode::Analog3: updateportsfor<PortMode::Analog3>(); break;
    case PortMode::Analog5: updateportsfor<PortMode::Analog5>(); break;
    }
}

}  // namespace lurvex
