// The committed reference photograph against the figures the stimulus set must show: its own
// and those of the thirteen test images mixed from it. A remade picture whose scene, light or
// colour mapping drifts out of a band fails here.
#include "stimuli/files.h"
#include "stimuli/magenta_mix.h"
#include "stimuli/reference/surface.h"
#include "stimuli/stimulus_set.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>

namespace tintmeter {
namespace {

stimuli::Image load(const char* path) {
    auto image = stimuli::readBitmapPath(path);
    EXPECT_TRUE(image.ok()) << image.error();
    return image.ok() ? std::move(image).value() : stimuli::Image(0, 0);
}

class ReferenceFigures : public testing::Test {
protected:
    static void SetUpTestSuite() {
        reference_ = new stimuli::Image(load(TINTMETER_REFERENCE_PICTURE));
        mask_ = new stimuli::Image(load(TINTMETER_REFERENCE_MASK));
    }
    static void TearDownTestSuite() {
        delete reference_;
        delete mask_;
    }
    static const stimuli::Image& reference() { return *reference_; }
    static const stimuli::Image& mask() { return *mask_; }

private:
    static inline stimuli::Image* reference_ = nullptr;
    static inline stimuli::Image* mask_ = nullptr;
};

TEST_F(ReferenceFigures, ReferenceImageShowsItsPublishedFigures) {
    ASSERT_EQ(reference().width(), 857);
    ASSERT_EQ(reference().height(), 857);
    const stimuli::Figures f = stimuli::measure(reference().view());
    EXPECT_GE(f.whiteRowsAtBottom, 9);
    EXPECT_NEAR(f.whitePercent, 20.0, 1.5);
    EXPECT_NEAR(f.greenAbovePercent, 72.51, 1.5);
    EXPECT_NEAR(f.greenAtLeastPercent, 96.0, 1.5);
    EXPECT_NEAR(f.meanRed, 96.97, 2.0);
    EXPECT_NEAR(f.meanGreen, 200.79, 2.0);
    EXPECT_NEAR(f.meanBlue, 118.23, 2.0);
}

struct LevelFigures {
    int level;
    double red, green, blue;
    std::optional<double> greenAbovePercent; // published only where it is not zero
};

// The published means and shares of the thirteen test images.
constexpr LevelFigures kPublished[] = {
    {0, 255.00, 0.00, 255.00, {}},       {5, 250.88, 47.77, 251.40, {}},
    {10, 246.72, 68.40, 247.77, {}},     {15, 242.50, 83.53, 244.11, {}},
    {20, 238.25, 96.05, 240.43, {}},     {25, 233.95, 106.63, 236.71, {}},
    {30, 229.15, 116.17, 232.55, {}},    {35, 224.30, 124.83, 228.36, {}},
    {40, 218.98, 132.77, 223.73, {}},    {45, 213.97, 140.08, 219.46, {}},
    {50, 208.47, 147.14, 214.74, {}},    {55, 202.46, 153.56, 209.56, 6.96},
    {60, 196.32, 159.54, 204.32, 12.60},
};

TEST_F(ReferenceFigures, EveryTestImageShowsItsPublishedFigures) {
    for (const LevelFigures& want : kPublished) {
        SCOPED_TRACE(want.level);
        const auto curves = stimuli::mixCurves(want.level);
        ASSERT_TRUE(curves.has_value());
        const stimuli::Figures f =
            stimuli::measure(stimuli::applyMix(reference().view(), *curves).view());
        EXPECT_NEAR(f.meanRed, want.red, 2.0);
        EXPECT_NEAR(f.meanGreen, want.green, 2.0);
        EXPECT_NEAR(f.meanBlue, want.blue, 2.0);
        if (want.greenAbovePercent) {
            EXPECT_NEAR(f.greenAbovePercent, *want.greenAbovePercent, 1.5);
        }
    }
}

TEST_F(ReferenceFigures, StrawberriesAreStrongSaturatedGreen) {
    ASSERT_EQ(mask().width(), reference().width());
    ASSERT_EQ(mask().height(), reference().height());
    double red = 0, green = 0, blue = 0;
    std::int64_t count = 0;
    for (int y = 0; y < mask().height(); ++y) {
        for (int x = 0; x < mask().width(); ++x) {
            const auto surface = static_cast<reference::Surface>(mask().pixel(x, y).red);
            if (surface == reference::Surface::Skin || surface == reference::Surface::Seed) {
                const stimuli::Rgb p = reference().pixel(x, y);
                red += p.red;
                green += p.green;
                blue += p.blue;
                ++count;
            }
        }
    }
    // The fruit is the subject: it fills a large part of the frame.
    ASSERT_GT(count, 857 * 857 / 5);
    EXPECT_NEAR(red / double(count), 3.0, 4.0);
    EXPECT_NEAR(green / double(count), 194.0, 6.0);
    EXPECT_NEAR(blue / double(count), 5.0, 4.0);
}

TEST_F(ReferenceFigures, NoColourLeavesTheGreenToCyanSide) {
    // Red is the smallest channel everywhere; a pixel with more red than green or blue would be
    // yellow, orange or violet, which the photograph never shows.
    int offending = 0;
    for (int y = 0; y < reference().height(); ++y) {
        for (int x = 0; x < reference().width(); ++x) {
            const stimuli::Rgb p = reference().pixel(x, y);
            offending += (p.red > p.green || p.red > p.blue) ? 1 : 0;
        }
    }
    EXPECT_EQ(offending, 0);
}

} // namespace
} // namespace tintmeter
