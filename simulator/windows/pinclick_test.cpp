#include "simulator/windows/pinclick.h"

#include "simulator/windows/windowstest_support.h"

namespace lurvex::test {
namespace {

using PinClick = WindowsTest;

// Each row: OPTION, the pin, the clicks from input 0, running or not, and
// after each click the expected INTCON flag bits (INTF, RBIF) and TMR0.
TEST_F(PinClick, EdgesDuringARun)
{
    struct Case {
        const char* name;
        int option, port, bit;
        bool running;
        std::vector<int> intcon;  // INTCON & 0x03 after each click
        std::vector<int> tmr0;    // TMR0 after each click
    };
    const Case cases[] = {
        {"RB0 rising with INTEDG 1", 0x48, 1, 0, true, {0x02, 0x02}, {0, 0}},
        {"RB0 falling with INTEDG 0", 0x08, 1, 0, true, {0x00, 0x02}, {0, 0}},
        {"RB4 both ways", 0x08, 1, 4, true, {0x01, 0x01}, {0, 0}},
        {"RB7 both ways", 0x08, 1, 7, true, {0x01, 0x01}, {0, 0}},
        {"RB3 no flag", 0x48, 1, 3, true, {0, 0}, {0, 0}},
        {"RA4 rising counts with T0SE 0", 0x28, 0, 4, true, {0, 0, 0}, {1, 1, 2}},
        {"RA4 falling counts with T0SE 1", 0x38, 0, 4, true, {0, 0, 0}, {0, 1, 1}},
        {"RA4 with T0CS 0 does not count", 0x08, 0, 4, true, {0, 0}, {0, 0}},
        {"RA4 through the prescaler 1:2", 0x20, 0, 4, true, {0, 0, 0, 0}, {0, 0, 1, 1}},
        {"no run: RB0 only toggles", 0x48, 1, 0, false, {0, 0}, {0, 0}},
        {"no run: RA4 only toggles", 0x28, 0, 4, false, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        sim.clean();
        sim.regfile[reg::option] = c.option;
        sim.simrunning = c.running;
        for (size_t i = 0; i < c.intcon.size(); ++i) {
            tclick(sim, c.port, c.bit);
            EXPECT_EQ((sim.pininput[static_cast<size_t>(c.port)] >> c.bit) & 1, static_cast<int>((i + 1) % 2))
                << c.name << " click " << i;
            EXPECT_EQ(sim.regfile[reg::intcon] & 0x03, c.intcon[i]) << c.name << " click " << i;
            EXPECT_EQ(sim.regfile[reg::tmr0], c.tmr0[i]) << c.name << " click " << i;
        }
    }
    sim.simrunning = false;
}

TEST(PinTexts, VoltsCaptionsAndPanelRange)
{
    const std::pair<int, const char*> volts[] = {{0, "0.00V"}, {5, "0.05V"},   {7, "0.07V"},  {45, "0.45V"},
                                                 {100, "1.00V"}, {250, "2.50V"}, {500, "5.00V"}, {1234, "2.34V"}};
    for (const auto& [v, text] : volts) EXPECT_EQ(voltstring(v), text) << v;
    const char* captions[] = {"PIC16F83",  "PIC16F84",  "PIC16F873", "PIC16F874",
                              "PIC16F876", "PIC16F877", "PIC16F627", "PIC16F628"};
    for (int m = 0; m < modelcount; ++m)
        EXPECT_EQ(pinviewcaption(m), std::string("Microcontroller View - ") + captions[m]) << m;
    EXPECT_EQ(panelposition(1023, 1023), 1023);
    EXPECT_EQ(panelposition(2000, 500), 500);
    EXPECT_EQ(panelposition(-3, 500), 0);
    EXPECT_EQ(panelposition(250, 500), 250);
}

}  // namespace
}  // namespace lurvex::test
