// The host's layout on the screens online participants have, in full screen: the picture one to
// one wherever the screen's height holds it and a line, and what a study can be told otherwise.
#include "window/host_layout.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iterator>

namespace tintmeter::window {
namespace {

bool inside(const Rect& r, int width, int height) {
    return r.left >= 0 && r.top >= 0 && r.left + r.width <= width && r.top + r.height <= height;
}

bool overlap(const Rect& a, const Rect& b) {
    const bool empty = a.width == 0 || a.height == 0 || b.width == 0 || b.height == 0;
    return !empty && a.left < b.left + b.width && b.left < a.left + a.width &&
           a.top < b.top + b.height && b.top < a.top + a.height;
}

void expectSound(const HostRequest& request, const HostLayout& layout) {
    const Rect placed[] = {layout.prompt, layout.display, layout.status, layout.button,
                           layout.grid,   layout.yes,     layout.no};
    for (const Rect& r : placed) {
        EXPECT_TRUE(inside(r, request.viewportWidth, request.viewportHeight));
    }
    for (std::size_t i = 0; i < std::size(placed); ++i) {
        for (std::size_t j = i + 1; j < std::size(placed); ++j) {
            EXPECT_FALSE(overlap(placed[i], placed[j])) << i << " over " << j;
        }
    }
}

TEST(HostLayout, FitsTheScreensParticipantsHaveInFullScreen) {
    struct Case {
        const char* screen;
        int width; // layout pixels, full screen
        int height;
        double ratio;
        bool answers;
        bool fits;
        HostArrangement arrangement;
        int largestSide; // device pixels: the largest picture that fits
    };
    using enum HostArrangement;
    const Case cases[] = {
        {"1920x1080 at 1", 1920, 1080, 1.0, true, true, Stacked, 857},
        {"1920x1080 at 1.25", 1536, 864, 1.25, true, true, Stacked, 857},
        {"1920x1080 at 1.5", 1280, 720, 1.5, true, true, Stacked, 857},
        {"1600x900 at 1", 1600, 900, 1.0, true, true, Beside, 857},
        {"1440x900 at 2", 720, 450, 2.0, true, true, Beside, 857},
        {"2560x1600 at 2", 1280, 800, 2.0, true, true, Stacked, 857},
        {"1280x1024 at 1", 1280, 1024, 1.0, true, true, Stacked, 857},
        {"1600x900 at 1, no answers", 1600, 900, 1.0, false, true, Beside, 857},
        // Too short for the picture one to one: the largest side the screen holds.
        {"1366x768 at 1", 1366, 768, 1.0, true, false, Stacked, 768 - 2 * kHostMargin},
        {"1280x800 at 1", 1280, 800, 1.0, true, false, Stacked, 800 - 2 * kHostMargin},
        // A phone held upright: the picture fits its width once the answers stay hidden.
        {"390x844 at 3", 390, 844, 3.0, false, true, Stacked, 857},
        // With them, only a picture beside a column of two-digit cells: 106 layout pixels.
        {"390x844 at 3 with answers", 390, 844, 3.0, true, false, Stacked, 318},
    };
    for (const Case& c : cases) {
        const HostRequest request{.ratio = c.ratio,
                                  .viewportWidth = c.width,
                                  .viewportHeight = c.height,
                                  .answers = c.answers};
        const HostLayout layout = hostLayOut(request);
        EXPECT_EQ(layout.fits, c.fits) << c.screen;
        EXPECT_EQ(layout.arrangement, c.arrangement) << c.screen;
        // The side a reduction would take: it fits, a pixel more would not.
        if (c.largestSide < 857) {
            HostRequest reduced = request;
            reduced.pictureSide = c.largestSide;
            EXPECT_TRUE(hostLayOut(reduced).fits) << c.screen;
            reduced.pictureSide = c.largestSide + 1;
            EXPECT_FALSE(hostLayOut(reduced).fits) << c.screen;
        }
        const int box = static_cast<int>(std::ceil(857 / c.ratio - 1e-9));
        EXPECT_EQ(layout.display.width, box) << c.screen;
        EXPECT_EQ(layout.display.height, box) << c.screen;
        EXPECT_EQ(layout.grid.width > 0, c.answers) << c.screen;
        if (c.fits) {
            expectSound(request, layout);
        }
    }
}

// A study screens participants before loading anything, from the minimum alone: it must say
// "fits" exactly where the layout does, to the pixel, for every option.
TEST(HostLayout, TheMinimumASupportsScreenCheckAgreesWithTheLayoutToThePixel) {
    for (const bool answers : {true, false}) {
        for (const bool touch : {false, true}) {
            const HostMinimum m = hostMinimum(answers, touch);
            for (const double ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
                const int s = static_cast<int>(std::ceil(857 / ratio - 1e-9));
                for (int width = 200; width <= 2000; width += 7) {
                    for (int height = 200; height <= 1200; height += 3) {
                        const bool stacked =
                            width >= std::max(m.stackedWidth, s + m.stackedWidthBesidePicture) &&
                            height >= s + m.stackedHeightBesidePicture;
                        const bool beside = width >= s + m.besideWidthBesidePicture &&
                                            height >= std::max(s, m.besideColumnHeight) +
                                                          m.besideHeightBesidePicture;
                        const HostRequest request{.ratio = ratio,
                                                  .viewportWidth = width,
                                                  .viewportHeight = height,
                                                  .answers = answers,
                                                  .touch = touch};
                        const HostLayout layout = hostLayOut(request);
                        ASSERT_EQ(layout.fits, stacked || beside)
                            << width << "x" << height << " at " << ratio << " answers " << answers
                            << " touch " << touch;
                        if (layout.fits) {
                            expectSound(request, layout);
                        }
                    }
                }
            }
        }
    }
}

TEST(HostLayout, AReducedPictureTakesItsOwnSmallerBox) {
    const HostRequest request{
        .ratio = 1.0, .viewportWidth = 1366, .viewportHeight = 768, .pictureSide = 752};
    const HostLayout layout = hostLayOut(request);
    EXPECT_TRUE(layout.fits);
    EXPECT_EQ(layout.display.width, 752);
}

TEST(HostLayout, TheStatusCountsOutOfThirteen) {
    EXPECT_EQ(hostStatus("7"), "7 / 13");
    EXPECT_EQ(hostStatus("0"), "0 / 13");
    EXPECT_EQ(hostStatus("13"), "13 / 13");
    EXPECT_EQ(hostStatus("１試行終わり"), "１試行終わり");
    EXPECT_EQ(hostStatus(""), "");
}

} // namespace
} // namespace tintmeter::window
