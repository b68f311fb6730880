#include "stimuli/magenta_mix.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

namespace tintmeter::stimuli {
namespace {

MixCurves curves(int level) {
    const auto c = mixCurves(level);
    EXPECT_TRUE(c.has_value()) << level;
    return c.value_or(MixCurves{});
}

// Image's pixel at (x, 0) run through the mix at one level.
Rgb mixOne(int level, Rgb in) {
    Image one(1, 1);
    one.setPixel(0, 0, in);
    return applyMix(one.view(), curves(level)).pixel(0, 0);
}

TEST(SrgbTransfer, MatchesKnownValuesOnBothSegments) {
    struct Case {
        double encoded;
        double linear;
    };
    for (const Case c : {Case{0.0, 0.0}, Case{1.0, 1.0}, Case{0.02, 0.02 / 12.92},
                         Case{0.5, 0.214041140}, Case{128.0 / 255.0, 0.215860500}}) {
        SCOPED_TRACE(c.encoded);
        EXPECT_NEAR(decodeSrgb(c.encoded), c.linear, 1e-9);
        EXPECT_NEAR(encodeSrgb(c.linear), c.encoded, 1e-9);
    }
}

// The curve ends the stored set has at each level: red and blue for a reference 0, green for a
// reference 255. The other two ends are fixed by magenta itself.
TEST(MagentaMix, CurveEndsMatchTheStoredSet) {
    struct Case {
        int level;
        int redBlueForZero;
        int greenForFull;
    };
    for (const Case c :
         {Case{0, 255, 0}, Case{5, 249, 63}, Case{10, 243, 89}, Case{15, 237, 108},
          Case{20, 231, 124}, Case{25, 225, 137}, Case{30, 218, 149}, Case{35, 211, 160},
          Case{40, 203, 170}, Case{45, 196, 179}, Case{50, 188, 188}, Case{55, 179, 196},
          Case{60, 170, 203}, Case{100, 0, 255}}) {
        SCOPED_TRACE(c.level);
        const MixCurves mix = curves(c.level);
        EXPECT_EQ(mix.redBlue[0], c.redBlueForZero);
        EXPECT_EQ(mix.green[255], c.greenForFull);
        EXPECT_EQ(mix.redBlue[255], 255);
        EXPECT_EQ(mix.green[0], 0);
    }
}

TEST(MagentaMix, EdgePixelsMixAsTheStoredSetHasThem) {
    struct Case {
        int level;
        Rgb reference;
        Rgb mixed;
    };
    for (const Case c :
         {Case{60, {0, 0, 0}, {170, 0, 170}}, Case{60, {255, 255, 255}, {255, 203, 255}},
          Case{5, {0, 255, 0}, {249, 63, 249}}, Case{50, {128, 128, 128}, {205, 92, 205}},
          Case{0, {12, 200, 99}, {255, 0, 255}}, Case{100, {12, 200, 99}, {12, 200, 99}}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(mixOne(c.level, c.reference), c.mixed);
    }
}

// Where both transfer steps are straight the exact result is level * value / 100; where that is
// a half, the stored set rounded eight up and seven down. Everywhere else on the straight part,
// the nearest integer.
TEST(MagentaMix, GreenOnTheStraightSegmentsKeepsTheStoredSetsFifteenHalves) {
    struct Half {
        int level;
        int value;
        int stored;
    };
    constexpr Half halves[] = {{5, 10, 0},  {10, 5, 0}, {15, 10, 2}, {25, 2, 1},  {25, 6, 2},
                               {25, 10, 2}, {30, 5, 2}, {35, 10, 4}, {45, 10, 4}, {50, 1, 1},
                               {50, 3, 2},  {50, 5, 2}, {50, 7, 4},  {50, 9, 4},  {55, 10, 5}};
    int halvesSeen = 0;
    for (const int level : kSetLevels) {
        const MixCurves mix = curves(level);
        for (int value = 0; value <= 10; ++value) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", value " << value);
            const int hundredths = level * value;
            const auto half = std::find_if(std::begin(halves), std::end(halves), [&](Half h) {
                return h.level == level && h.value == value;
            });
            if (hundredths % 100 == 50) {
                ++halvesSeen;
                ASSERT_NE(half, std::end(halves));
                EXPECT_EQ(mix.green[static_cast<std::size_t>(value)], half->stored);
            } else {
                EXPECT_EQ(half, std::end(halves));
                EXPECT_EQ(mix.green[static_cast<std::size_t>(value)],
                          std::lround(hundredths / 100.0));
            }
        }
    }
    EXPECT_EQ(halvesSeen, 15);
}

TEST(MagentaMix, LevelZeroIsSolidMagentaAndLevelHundredTheReference) {
    const MixCurves zero = curves(0);
    const MixCurves hundred = curves(100);
    for (std::size_t v = 0; v < 256; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(zero.redBlue[v], 255);
        EXPECT_EQ(zero.green[v], 0);
        EXPECT_EQ(hundred.redBlue[v], v);
        EXPECT_EQ(hundred.green[v], v);
    }
}

// Red and blue share a curve, so a pixel grey in red and blue stays so; the fixture runs every
// value through both channels at once to catch a channel mixed with the wrong curve.
TEST(MagentaMix, RedEqualToBlueStaysEqualAtEveryLevel) {
    Image reference(256, 1);
    for (int v = 0; v < 256; ++v) {
        const auto byte = static_cast<std::uint8_t>(v);
        reference.setPixel(v, 0, {byte, static_cast<std::uint8_t>(255 - v), byte});
    }
    for (const int level : kSetLevels) {
        const Image mixed = applyMix(reference.view(), curves(level));
        for (int x = 0; x < 256; ++x) {
            const Rgb c = mixed.pixel(x, 0);
            ASSERT_EQ(c.red, c.blue) << "level " << level << ", value " << x;
        }
    }
}

// At a reference weight of one half or less green can at most reach red and blue, whatever
// the reference: the green curve's top never passes the red-and-blue curve's bottom. Above a
// half it does, or the test would prove nothing.
TEST(MagentaMix, UpToLevelFiftyGreenNeverExceedsRedOrBlue) {
    for (const int level : kTestLevels) {
        SCOPED_TRACE(level);
        const MixCurves mix = curves(level);
        const int greenTop = *std::max_element(mix.green.begin(), mix.green.end());
        const int redBlueBottom = *std::min_element(mix.redBlue.begin(), mix.redBlue.end());
        if (level <= 50) {
            EXPECT_LE(greenTop, redBlueBottom);
        } else {
            EXPECT_GT(greenTop, redBlueBottom);
        }
        if (level == 50) {
            EXPECT_EQ(greenTop, 188);
            EXPECT_EQ(redBlueBottom, 188);
        }
    }
}

// The linear-light mix is far from a blend of the 8-bit values (up to 73 units) and close to,
// but not the same as, a blend on a pure 2.2 power curve (up to 8 units). Both gaps reached
// exactly tie the transfer function to the stored set beyond the few values tabled above.
TEST(MagentaMix, DiffersFromCheaperBlendsByTheStoredSetsMargins) {
    int from8Bit = 0;
    int fromPower = 0;
    for (const int level : kTestLevels) {
        const MixCurves mix = curves(level);
        const double a = level / 100.0;
        for (int v = 0; v < 256; ++v) {
            for (const double magenta : {0.0, 1.0}) {
                const int ours = magenta == 0.0 ? mix.green[static_cast<std::size_t>(v)]
                                                : mix.redBlue[static_cast<std::size_t>(v)];
                const double blend8 = a * v + (1 - a) * 255 * magenta;
                const double power =
                    255 * std::pow(a * std::pow(v / 255.0, 2.2) + (1 - a) * magenta, 1 / 2.2);
                from8Bit = std::max(from8Bit, std::abs(ours - int(std::lround(blend8))));
                fromPower = std::max(fromPower, std::abs(ours - int(std::lround(power))));
            }
        }
    }
    EXPECT_EQ(from8Bit, 73);
    EXPECT_EQ(fromPower, 8);
}

TEST(MagentaMix, HasCurvesForTheSetsLevelsOnly) {
    for (const int level : {-5, 1, 4, 52, 65, 70, 99, 101}) {
        SCOPED_TRACE(level);
        EXPECT_FALSE(mixCurves(level).has_value());
    }
}

} // namespace
} // namespace tintmeter::stimuli
