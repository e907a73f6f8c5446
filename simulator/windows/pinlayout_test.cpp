#include "simulator/windows/pinlayout.h"

#include "simulator/windows/windowstest_support.h"

#include <map>
#include <set>

namespace lurvex::test {
namespace {

using PinLayout = WindowsTest;

const PinRow* findpin(const PackageLayout& p, std::string_view pin)
{
    for (const PinRow& r : p.rows)
        if (r.port >= 0 && std::string(1, char('A' + r.port)).append(std::to_string(r.bit)) == pin.substr(1)) return &r;
    return nullptr;
}

// The packages as drawn: every pin number once in order, the port pins of
// each view and the channels on them.
TEST_F(PinLayout, PackagesPerView)
{
    struct Case {
        PinView view;
        int pins;
        const char* ports;  // port pins per port A..E
        int channels;       // pins with an A button
        int panelmax;
    };
    const Case cases[] = {
        {PinView::Pins18F8x, 18, "5,8,0,0,0", 0, 0},
        {PinView::Pins28F87x, 28, "6,8,8,0,0", 5, 1023},
        {PinView::Pins40F87x, 40, "6,8,8,8,3", 8, 1023},
        {PinView::Pins18F62x, 18, "8,8,0,0,0", 4, 500},
    };
    for (const Case& c : cases) {
        const PackageLayout& p = packagelayout(c.view);
        SCOPED_TRACE(p.pins);
        ASSERT_EQ(p.pins, c.pins);
        ASSERT_EQ(static_cast<int>(p.rows.size()), c.pins);
        int counts[5] = {}, channels = 0;
        std::set<std::pair<int, int>> seen;
        for (size_t i = 0; i < p.rows.size(); ++i) {
            const PinRow& r = p.rows[i];
            EXPECT_EQ(r.number, static_cast<int>(i) + 1);
            if (r.port < 0) continue;
            EXPECT_TRUE(seen.insert({r.port, r.bit}).second) << r.name;
            // The name begins with the port pin it stands for.
            EXPECT_EQ(std::string(r.name.substr(0, 3)), std::string("R") + char('A' + r.port) + char('0' + r.bit));
            ++counts[r.port];
            if (r.channel >= 0) ++channels;
        }
        EXPECT_EQ(std::to_string(counts[0]) + "," + std::to_string(counts[1]) + "," + std::to_string(counts[2]) + "," +
                      std::to_string(counts[3]) + "," + std::to_string(counts[4]),
                  c.ports);
        EXPECT_EQ(channels, c.channels);
        EXPECT_EQ(p.analogmax, c.panelmax);
    }
    EXPECT_EQ(packagelayout(PinView::Pins40F87x).rows[7].name, "RE0/\\RD/AN5");
    EXPECT_EQ(packagelayout(PinView::Pins40F87x).rows[7].channel, 5);
    EXPECT_EQ(packagelayout(PinView::Pins18F62x).rows[0].refflag, 8);
    EXPECT_EQ(packagelayout(PinView::Pins28F87x).rows[4].refflag, 9);
    for (int m = 0; m < modelcount; ++m) EXPECT_EQ(pinwindow(mcumodels[static_cast<size_t>(m)].pinview) ,
                                                   packagelayout(mcumodels[static_cast<size_t>(m)].pinview).window);
}

// TRIS, ADCON1, CMCON and VRCON states against the buttons and level
// labels, on every model of the group the row is for.  Expected: the level
// text, then "T", "A" or "-" for the visible button.
TEST_F(PinLayout, ButtonsAndLabelsFromTheChipState)
{
    struct Case {
        const char* name;
        std::vector<int> models;
        std::array<int, 5> tris;
        int roles;      // ADCON1 (16F87x) or CMCON (16F62x); -1 none
        int vrcon;      // 16F62x only
        std::array<int, 5> latch;
        std::array<int, 5> input;
        std::map<int, int> values;  // AN -> analogvalue before the update
        std::map<std::string, std::string> expect;  // "RA2" -> "VREF- -"
    };
    const std::vector<int> f8x = {0, 1}, f87x = {2, 3, 4, 5}, f40 = {3, 5}, f62x = {6, 7};
    const Case cases[] = {
        {"16F8x all inputs, one clicked", f8x, {0x1F, 0xFF}, -1, 0, {}, {0x10, 0x01}, {},
         {{"RA0", "OFF T"}, {"RA4", "ON T"}, {"RB0", "ON T"}, {"RB7", "OFF T"}}},
        {"16F8x outputs follow the latch", f8x, {0x00, 0x00}, -1, 0, {0x01, 0x80}, {0x1F, 0xFF}, {},
         {{"RA0", "ON -"}, {"RA1", "OFF -"}, {"RB7", "ON -"}, {"RB0", "OFF -"}}},
        {"87x all analog", f87x, {0x3F, 0xFF, 0xFF}, 0x00, 0, {}, {}, {{1, 512}},
         {{"RA0", "0 A"}, {"RA1", "512 A"}, {"RA2", "0 A"}, {"RA3", "0 A"}, {"RA5", "0 A"}, {"RA4", "OFF T"},
          {"RC0", "OFF T"}}},
        {"87x analog pin as output", f87x, {0x3E, 0xFF, 0xFF}, 0x00, 0, {0x01}, {}, {},
         {{"RA0", "ON -"}, {"RA1", "0 A"}}},
        {"87x AN3 as VREF+", f87x, {0x3F, 0xFF, 0xFF}, 0x01, 0, {}, {}, {},
         {{"RA3", "VREF+ -"}, {"RA2", "0 A"}}},
        {"87x both references", f87x, {0x3F, 0xFF, 0xFF}, 0x08, 0, {}, {}, {},
         {{"RA2", "VREF- -"}, {"RA3", "VREF+ -"}, {"RA0", "0 A"}, {"RA5", "0 A"}}},
        {"87x reference pin as output", f87x, {0x37, 0xFF, 0xFF}, 0x08, 0, {0x08}, {}, {},
         {{"RA3", "ON -"}, {"RA2", "VREF- -"}}},
        {"87x all digital", f87x, {0x3F, 0xFF, 0x00}, 0x06, 0, {0, 0, 0x04}, {0x02, 0x00}, {},
         {{"RA0", "OFF T"}, {"RA1", "ON T"}, {"RA2", "OFF T"}, {"RA3", "OFF T"}, {"RA5", "OFF T"}, {"RC2", "ON -"},
          {"RC3", "OFF -"}}},
        {"40-pin port E analog", f40, {0x3F, 0xFF, 0xFF, 0xFF, 0x07}, 0x00, 0, {}, {}, {{7, 1023}},
         {{"RE0", "0 A"}, {"RE2", "1023 A"}, {"RD0", "OFF T"}}},
        {"40-pin port E digital, RE1 output", f40, {0x3F, 0xFF, 0xFF, 0x00, 0x05}, 0x06, 0, {0, 0, 0, 0x80, 0x02},
         {0, 0, 0, 0, 0x01}, {},
         {{"RE0", "ON T"}, {"RE1", "ON -"}, {"RE2", "OFF T"}, {"RD7", "ON -"}}},
        {"62x comparators off, RA5..RA7 inputs", f62x, {0xFF, 0xFF}, 0x07, 0, {}, {0x40}, {},
         {{"RA0", "OFF T"}, {"RA2", "OFF T"}, {"RA5", "OFF T"}, {"RA6", "ON T"}, {"RA7", "OFF T"}}},
        {"62x reset state: four analog inputs", f62x, {0xFF, 0xFF}, 0x00, 0, {}, {}, {{0, 250}, {3, 7}},
         {{"RA0", "2.50V A"}, {"RA1", "0.00V A"}, {"RA2", "0.00V A"}, {"RA3", "0.07V A"}, {"RA4", "OFF T"}}},
        {"62x analog input as output", f62x, {0xFE, 0xFF}, 0x00, 0, {0x01}, {}, {},
         {{"RA0", "ON -"}, {"RA1", "0.00V A"}}},
        {"62x reference out on a digital RA2", f62x, {0xFF, 0xFF}, 0x07, 0xC0 | 0x0F, {}, {}, {},
         {{"RA2", "3.59V -"}, {"RA0", "OFF T"}}},
        {"62x reference out with RA2 an analog input", f62x, {0xFF, 0xFF}, 0x03, 0xC0 | 0x20, {}, {}, {{2, 300}},
         {{"RA2", "3.00V -"}, {"RA0", "0.00V A"}, {"RA3", "OFF T"}}},
        {"62x reference enabled, not driven out", f62x, {0xFF, 0xFF}, 0x07, 0x80 | 0x0F, {}, {0x04}, {},
         {{"RA2", "ON T"}}},
        {"62x reference out, RA2 an output", f62x, {0xFB, 0xFF}, 0x07, 0xC0, {0x04}, {}, {},
         {{"RA2", "ON -"}}},
    };
    for (const Case& c : cases) {
        for (int m : c.models) {
            SCOPED_TRACE(std::string(c.name) + " on " + std::string(mcumodels[static_cast<size_t>(m)].name));
            setmodel(m);
            const int ports = mcumodels[static_cast<size_t>(m)].portcount;
            for (int p = 0; p < ports; ++p) {
                sim.regfile[static_cast<size_t>(reg::trisa + p)] = c.tris[static_cast<size_t>(p)];
                sim.regfile[static_cast<size_t>(reg::porta + p)] = c.latch[static_cast<size_t>(p)];
                sim.pininput[static_cast<size_t>(p)] = c.input[static_cast<size_t>(p)];
            }
            for (auto [k, v] : c.values) sim.analogvalue[static_cast<size_t>(k)] = v;
            if (sim.group() == ModelGroup::F87x) {
                sim.regfile[reg::adcon1] = c.roles;
                sim.analogpins87x();
            } else if (sim.group() == ModelGroup::F62x) {
                sim.regfile[reg::cmcon] = c.roles;
                sim.regfile[reg::vrcon] = c.vrcon;
                sim.comparatorpins62x();
                sim.vref62x();
            }
            sim.updateports();
            const PackageLayout& p = packagelayout(mcumodels[static_cast<size_t>(m)].pinview);
            for (const auto& [pin, want] : c.expect) {
                const PinRow* row = findpin(p, pin);
                ASSERT_NE(row, nullptr) << pin;
                const PinShow show = pinshow(sim, p, *row);
                ASSERT_FALSE(show.tbutton && show.abutton) << pin;
                const std::string button = show.tbutton ? "T" : show.abutton ? "A" : "-";
                EXPECT_EQ(show.text + " " + button, want) << pin;
                const LevelColour colour = show.text == "ON"    ? LevelColour::On
                                           : show.text == "OFF" ? LevelColour::Off
                                                                : LevelColour::Value;
                EXPECT_EQ(show.colour, colour) << pin;
            }
        }
    }
}

// The 28-pin view has no rows for ports D and E.
TEST_F(PinLayout, TwentyEightPinViewShowsNoPortDOrE)
{
    for (const PinRow& r : packagelayout(PinView::Pins28F87x).rows) EXPECT_LT(r.port, 3) << r.name;
}

// Every view's rows stand apart from one another and from the chip body,
// and the analog panel, open over the body, leaves every name, level label
// and button of both columns whole.
TEST(PinPlaces, PanelAndRowsLeaveEveryNameWhole)
{
    for (PinView view : {PinView::Pins18F8x, PinView::Pins28F87x, PinView::Pins40F87x, PinView::Pins18F62x}) {
        const PackageLayout& p = packagelayout(view);
        SCOPED_TRACE(p.pins);
        const PinViewPlace v = pinviewplace(p);
        // The panel lies inside the body, which lies inside the window.
        EXPECT_GE(v.panel.left, v.body.left);
        EXPECT_LE(v.panel.left + v.panel.width, v.body.left + v.body.width);
        EXPECT_GE(v.panel.top, v.body.top);
        EXPECT_LE(v.panel.top + v.panel.height, v.body.top + v.body.height);
        EXPECT_LE(v.body.left + v.body.width, v.width);
        EXPECT_LE(v.close.top + v.close.height, v.height);
        std::vector<PinBox> outside;
        for (const PinRow& r : p.rows) {
            SCOPED_TRACE(std::string(r.name));
            const PinRowPlace row = pinrowplace(p, r);
            EXPECT_EQ(row.left, r.number <= p.pins / 2);
            for (const PinBox& b : {row.button, row.level, row.name}) {
                EXPECT_FALSE(b.overlaps(v.panel));
                EXPECT_FALSE(b.overlaps(v.body));
                EXPECT_FALSE(b.overlaps(v.alwaysontop));
                EXPECT_FALSE(b.overlaps(v.close));
                for (const PinBox& other : outside) EXPECT_FALSE(b.overlaps(other));
                outside.push_back(b);
            }
            // The name stands next to the body on its own side.
            if (row.left)
                EXPECT_LT(row.name.left + row.name.width, v.body.left);
            else
                EXPECT_GT(row.name.left, v.body.left + v.body.width);
        }
    }
    // Boxes that share only an edge do not overlap; one pixel more does.
    EXPECT_FALSE((PinBox{0, 0, 10, 10}.overlaps({10, 0, 10, 10})));
    EXPECT_TRUE((PinBox{0, 0, 11, 10}.overlaps({10, 0, 10, 10})));
    EXPECT_FALSE((PinBox{0, 0, 10, 10}.overlaps({0, 10, 10, 10})));
}

}  // namespace
}  // namespace lurvex::test
