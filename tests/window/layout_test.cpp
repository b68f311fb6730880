// The window's layout at the display scales participants have: the display's box is the
// picture's own size in layout pixels, and what lies below it follows it.
#include "window/layout.h"

#include <gtest/gtest.h>

namespace tintmeter::window {
namespace {

TEST(Layout, TheDisplaysBoxIsThePicturesOwnSizeAndTheControlsBelowFollowIt) {
    struct Case {
        double ratio;
        int box; // 857 device pixels in layout pixels, rounded up
    };
    const Case cases[] = {
        {1.0, 857}, {1.25, 686}, {1.5, 572}, {2.0, 429}, {3.0, 286},
        {0.9, 953},          // zoomed out below 1: the box grows and the controls move down
        {857.0 / 428, 428},  // a ratio the side divides exactly: no pixel added
    };
    for (const Case& c : cases) {
        const Layout layout = layOut(c.ratio);
        const int shift = 857 - c.box;
        EXPECT_EQ(displayBoxSide(c.ratio), c.box) << c.ratio;
        EXPECT_EQ(layout.shift, shift) << c.ratio;
        EXPECT_EQ(layout.controls[kDisplayRow], (Rect{211, 51, c.box, c.box})) << c.ratio;
        // Above the display's bottom edge nothing moves; below it everything keeps its distance
        // to that edge.
        EXPECT_EQ(layout.controls[controlRow("Label15")], (Rect{8, 8, 266, 13})) << c.ratio;
        EXPECT_EQ(layout.controls[controlRow("Image30")], (Rect{8, 785, 105, 105})) << c.ratio;
        EXPECT_EQ(layout.controls[controlRow("BitBtn2")], (Rect{38, 945 - shift, 91, 41}))
            << c.ratio;
        EXPECT_EQ(layout.controls[kGridRow], (Rect{328, 935 - shift, 597, 51})) << c.ratio;
        EXPECT_EQ(layout.controls[controlRow("Label14")].top, 914 - shift) << c.ratio;
        EXPECT_EQ(layout.clientWidth, 1264) << c.ratio;
        EXPECT_EQ(layout.clientHeight, 1009 - shift) << c.ratio;
        // The browser's copy command stands just right of the grid, level with it.
        EXPECT_EQ(layout.copyCommand.left, 328 + 597 + 8) << c.ratio;
        EXPECT_EQ(layout.copyCommand.top, 935 - shift) << c.ratio;
        EXPECT_GT(layout.copyNote.top, layout.copyCommand.top) << c.ratio;
    }
}

TEST(Layout, AtScaleOneEveryControlIsWhereTheDescriptionPutsIt) {
    const Layout layout = layOut(1.0);
    for (std::size_t row = 0; row < kControls.size(); ++row) {
        const ControlDescription& c = kControls[row];
        EXPECT_EQ(layout.controls[row], (Rect{c.left, c.top, c.width, c.height})) << c.name;
    }
}

} // namespace
} // namespace tintmeter::window
