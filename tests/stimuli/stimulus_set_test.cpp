/*
 * Makes a whole stimulus set from a computed reference image and checks its names, its contents,
 * the check that compares a set with its reference, and the figures measured from an image. The
 * tests on a made set share a fixture that builds a fresh one for each test, so a test may spoil
 * its images freely. They then pass the set to checkSet through pointers(), which lays the images
 * out by level: index 0 to 12 for levels 00 to 60 in steps of five, and the reference last.
 */
#include "stimuli/stimulus_set.h"

#include <gtest/gtest.h>

namespace tintmeter::stimuli {
namespace {

// The casts keep the low eight bits, so the three channels vary differently across the image: at
// (400, 12) red is 4800 mod 256 = 192 and green is 412 mod 256 = 156. Pixel (0, 0) comes out
// black, which the level 60 check below relies on.
Image syntheticReference() {
    Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            image.setPixel(x, y,
                           {static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(x + y),
                            static_cast<std::uint8_t>(x ^ y)});
        }
    }
    return image;
}

// The array points into `set`, so the vector must hold at least kSetSize images and must not be
// resized or destroyed while the result is in use.
std::array<const Image*, kSetSize> pointers(const std::vector<Image>& set) {
    std::array<const Image*, kSetSize> byLevel{};
    for (std::size_t i = 0; i < kSetSize; ++i) {
        byLevel[i] = &set[i];
    }
    return byLevel;
}

TEST(StimulusSet, NamesEachLevelsHolderAndFile) {
    struct Case {
        int level;
        const char* holder;
        std::int32_t resolution;
    };
    // Level numbers below ten are padded to two digits, and of these four levels only the
    // reference carries a resolution.
    for (const Case c : {Case{0, "Image00", 0}, Case{5, "Image05", 0}, Case{60, "Image60", 0},
                         Case{100, "Image100", 2834}}) {
        EXPECT_EQ(holderName(c.level), c.holder);
        EXPECT_EQ(fileName(c.level), std::string(c.holder) + ".bmp");
        EXPECT_EQ(pixelsPerMetre(c.level), c.resolution);
    }
}

TEST(StimulusSet, IsMadeOnlyFromAFullSizeReference) {
    // One pixel short in width, one too many in height, and far too small: a near miss must be
    // refused as firmly as a tiny image.
    for (const auto& [width, height] :
         {std::pair{856, 857}, std::pair{857, 858}, std::pair{5, 3}}) {
        const Image reference(width, height);
        const auto set = makeSet(reference.view());
        ASSERT_FALSE(set);
        EXPECT_NE(set.error().find("not 857 x 857"), std::string::npos) << set.error();
    }
}

class MadeSet : public testing::Test {
protected:
    void SetUp() override {
        auto made = makeSet(reference.view());
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to index
        // an empty set.
        ASSERT_TRUE(made) << made.error();
        set = std::move(made).value();
    }
    Image reference = syntheticReference();
    std::vector<Image> set;
};

TEST_F(MadeSet, HoldsTheLevelsInOrderEndingWithTheReference) {
    ASSERT_EQ(set.size(), kSetSize);
    EXPECT_EQ(set.back(), reference);
    EXPECT_EQ(set.front().pixel(0, 0), (Rgb{255, 0, 255}));
    EXPECT_EQ(set.front().pixel(856, 856), (Rgb{255, 0, 255}));
    EXPECT_EQ(set[12].pixel(0, 0), (Rgb{170, 0, 170})); // level 60 of a black pixel
    EXPECT_TRUE(checkSet(pointers(set)).empty());
}

TEST_F(MadeSet, ATamperedPixelIsNamedWithItsImageAndPosition) {
    // Index 7 is level 35, as 7 * 5 = 35.
    Image& level35 = set[7];
    Rgb c = level35.pixel(400, 12);
    // A green of 255 wraps to 0, which still changes the pixel.
    c.green = static_cast<std::uint8_t>(c.green + 1);
    level35.setPixel(400, 12, c);
    // The second change takes the right-hand neighbour's colour, or a fixed one where the two are
    // equal. It lies further left but much lower than the first, so naming (400, 12) shows that
    // the search goes row by row.
    level35.setPixel(3, 800,
                     level35.pixel(4, 800) == level35.pixel(3, 800) ? Rgb{1, 2, 3}
                                                                    : level35.pixel(4, 800));
    const auto violations = checkSet(pointers(set));
    // Two wrong pixels in one image make one violation, which gives the first position and the
    // total.
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(violations[0].stimulusLevel, 35);
    EXPECT_NE(violations[0].message.find("pixel (400, 12)"), std::string::npos)
        << violations[0].message;
    EXPECT_NE(violations[0].message.find("2 pixel(s) differ"), std::string::npos)
        << violations[0].message;
}

TEST_F(MadeSet, ViolationsOfShapeAndAMissingReferenceAreEachNamed) {
    auto byLevel = pointers(set);
    const Image small(857, 856);
    byLevel[2] = &small;  // level 10
    byLevel[4] = nullptr; // level 20, unreadable: its reader reports it
    auto violations = checkSet(byLevel);
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(violations[0].stimulusLevel, 10);
    EXPECT_NE(violations[0].message.find("857 x 856"), std::string::npos);

    // Without a reference no mix can be compared, yet the wrong shape at level 10 is still found.
    // The other images add no violation of their own.
    byLevel[kSetSize - 1] = nullptr;
    violations = checkSet(byLevel);
    ASSERT_EQ(violations.size(), 2u);
    EXPECT_EQ(violations[1].stimulusLevel, 100);
    EXPECT_NE(violations[1].message.find("no usable reference"), std::string::npos);
}

TEST(StimulusSet, MeasuresMeansSharesAndWhiteRowsOfASmallImage) {
    // Top row: green above both, green tied with red; then two white rows at the bottom.
    Image image(2, 3);
    image.setPixel(0, 0, {10, 200, 20});
    image.setPixel(1, 0, {90, 90, 30});
    for (int y = 1; y < 3; ++y) {
        image.setPixel(0, y, {255, 255, 255});
        image.setPixel(1, y, {255, 255, 255});
    }
    const Figures f = measure(image.view());
    EXPECT_DOUBLE_EQ(f.meanRed, (10 + 90 + 4 * 255) / 6.0);
    EXPECT_DOUBLE_EQ(f.meanGreen, (200 + 90 + 4 * 255) / 6.0);
    EXPECT_DOUBLE_EQ(f.meanBlue, (20 + 30 + 4 * 255) / 6.0);
    // Above means greater than both red and blue, which holds for one pixel of six. The tie at 90
    // and the four white pixels count as "at least", which brings that share to all six.
    EXPECT_DOUBLE_EQ(f.greenAbovePercent, 100.0 / 6);
    EXPECT_DOUBLE_EQ(f.greenAtLeastPercent, 100.0);
    EXPECT_DOUBLE_EQ(f.whitePercent, 400.0 / 6);
    EXPECT_EQ(f.whiteRowsAtBottom, 2);
}

} // namespace
} // namespace tintmeter::stimuli
