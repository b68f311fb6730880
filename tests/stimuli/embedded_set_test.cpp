#include "stimuli/embedded_set.h"
#include "stimuli/files.h"
#include "stimuli/magenta_mix.h"
#include "stimuli/stimulus_set.h"
#include "stimuli/stored_form.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace tintmeter::stimuli {
namespace {

constexpr std::size_t kImageBytes = std::size_t{kRowBytes} * kSide;

// The embedded image in a bitmap's byte order, as the rest of the library takes images.
Image embedded(int level) {
    Image image(kSide, kSide);
    std::copy_n(embeddedPixels(level), kImageBytes, image.rows().begin());
    swapRedAndBlue(image.rows());
    return image;
}

TEST(EmbeddedSet, HoldsOneImageForEachLevelOfTheSetAndNoOther) {
    std::set<const std::uint8_t*> distinct;
    for (const int level : kSetLevels) {
        SCOPED_TRACE(level);
        ASSERT_NE(embeddedPixels(level), nullptr);
        distinct.insert(embeddedPixels(level));
    }
    EXPECT_EQ(distinct.size(), kSetLevels.size());
    for (const int level : {-5, -1, 1, 4, 6, 59, 61, 65, 99, 101, 105}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(embeddedPixels(level), nullptr);
    }
}

// The reference the build was configured with, read the ordinary way: the embedded copy must
// be the same picture the same way up, red byte first, with its padding bytes zero.
TEST(EmbeddedSet, ReferenceIsTheBuildsReferenceImageTopRowFirst) {
    auto file = readWholeFile(TINTMETER_STIMULUS_REFERENCE, 64u << 20);
    ASSERT_TRUE(file) << file.error();
    const auto reference = readBitmapFile(file.value());
    ASSERT_TRUE(reference) << reference.error();
    const auto rows = reference.value().rows();
    ASSERT_EQ(rows.size(), kImageBytes);
    EXPECT_TRUE(std::ranges::equal(rows, embedded(kReferenceLevel).rows()));
    const Rgb topLeft = reference.value().pixel(0, 0);
    const std::uint8_t* first = embeddedPixels(kReferenceLevel);
    EXPECT_EQ((Rgb{first[0], first[1], first[2]}), topLeft);
}

TEST(EmbeddedSet, EveryTestImageIsTheMixOfTheEmbeddedReference) {
    for (const int level : kTestLevels) {
        SCOPED_TRACE(level);
        const Image expected = applyMix(embedded(kReferenceLevel).view(), *mixCurves(level));
        const Image actual = embedded(level);
        const auto difference = firstDifference(actual.view(), expected.view());
        EXPECT_FALSE(difference) << "first at (" << difference->x << ", " << difference->y << ")";
        EXPECT_TRUE(std::ranges::equal(expected.rows(), actual.rows())) << "padding bytes differ";
    }
}

// Kilobytes of file-backed pages mapped into this process; -1 where the system does not say.
long residentFileKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = 0;
    while (status >> key) {
        if (key == "RssFile:" && status >> kb) {
            return kb;
        }
    }
    return -1;
}

// ctest runs every test in a process of its own, so here no image has been touched yet.
TEST(EmbeddedSet, BringingTheImagesIntoMemoryLeavesNothingForTheirFirstPresentation) {
    if (residentFileKb() < 0) {
        GTEST_SKIP() << "no resident memory figures on this system";
    }
    for (const int level : kSetLevels) {
        bringIntoMemory(level);
    }
    bringIntoMemory(1); // no image: nothing to do
    const long before = residentFileKb();
    unsigned sum = 0;
    for (const int level : kSetLevels) {
        const std::uint8_t* pixels = embeddedPixels(level);
        for (std::size_t i = 0; i < kImageBytes; i += 64) {
            sum += pixels[i];
        }
    }
    // Without it this pass would map the whole set, 30 MB.
    EXPECT_LE(residentFileKb() - before, 64) << "checksum " << sum;
}

} // namespace
} // namespace tintmeter::stimuli
