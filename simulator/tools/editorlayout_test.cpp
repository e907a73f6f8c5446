#include "simulator/tools/editorlayout.h"

#include "simulator/engine/settings.h"

#include <gtest/gtest.h>

namespace lurvex {
namespace {

TEST(EditorLayout, PanesSplitterAndProgressFrame)
{
    struct Case {
        int width, height, splitter;
        PixelRect source, output, splitterbar, progress;
    };
    const Case cases[] = {
        // design size, design splitter
        {395, 321, 79, {0, 8, 377, 234}, {0, 245, 377, 76}, {380, 8, 13, 313}, {107, 118, 181, 85}},
        // splitter at the top: the source pane keeps 17 pixels
        {395, 321, 0, {0, 8, 377, 17}, {0, 28, 377, 293}, {380, 8, 13, 313}, {107, 118, 181, 85}},
        // splitter at the bottom: the output pane keeps 18 pixels
        {395, 321, 100, {0, 8, 377, 292}, {0, 303, 377, 18}, {380, 8, 13, 313}, {107, 118, 181, 85}},
        // a larger window, half and half (the share is rounded down)
        {800, 600, 50, {0, 8, 782, 294}, {0, 305, 782, 295}, {785, 8, 13, 592}, {309, 257, 181, 85}},
        {800, 601, 33, {0, 8, 782, 200}, {0, 211, 782, 390}, {785, 8, 13, 593}, {309, 258, 181, 85}},
        // 35.5 goes down to 35
        {395, 321, 6, {0, 8, 377, 33}, {0, 44, 377, 277}, {380, 8, 13, 313}, {107, 118, 181, 85}},
    };
    for (const Case& c : cases) {
        const AsmWindowLayout l = asmwindowlayout(c.width, c.height, c.splitter);
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                                 std::to_string(c.splitter);
        EXPECT_EQ(l.source, c.source) << what;
        EXPECT_EQ(l.output, c.output) << what;
        EXPECT_EQ(l.splitter, c.splitterbar) << what;
        EXPECT_EQ(l.progress, c.progress) << what;
    }
}

TEST(EditorLayout, SizeAndSplitterStoredAndRestored)
{
    MemorySettings store;
    setsettingsbackend(&store);
    const AsmWindowSize design{395, 340, 79};

    // Positions not saved: the design values, nothing read or written.
    EXPECT_EQ(asmopeningsize("OFF", design), design);
    EXPECT_TRUE(store.values().empty());

    // Nothing stored yet: the current values, written as the defaults.
    EXPECT_EQ(asmopeningsize("ON", design), design);
    EXPECT_EQ(store.values().at("Window17 Width"), "5925");
    EXPECT_EQ(store.values().at("Window17 Height"), "5100");
    EXPECT_EQ(store.values().at("Window17 Position"), "79");

    storeasmsize({600, 450, 35});
    EXPECT_EQ(store.values().at("Window17 Width"), "9000");
    EXPECT_EQ(store.values().at("Window17 Height"), "6750");
    EXPECT_EQ(asmopeningsize("ON", design), (AsmWindowSize{600, 450, 35}));

    // A splitter value the bar cannot take is brought into 0..100.
    const std::pair<const char*, int> splitters[] = {{"500", 100}, {"-7", 0}, {"abc", 0}, {"42.4", 42}};
    for (const auto& [text, value] : splitters) {
        writesetting("Window17 Position", text);
        EXPECT_EQ(asmopeningsize("ON", design).splitter, value) << text;
    }
    setsettingsbackend(nullptr);
}

}  // namespace
}  // namespace lurvex
