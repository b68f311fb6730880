#include "stimuli/embedded_set.h"
#include "stimuli/files.h"
#include "stimuli/magenta_mix.h"
#include "stimuli/stimulus_set.h"
#include "stimuli/stored_form.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <set>

namespace tintmeter::stimuli {
namespace {

constexpr std::size_t kImageBytes = std::size_t{kRowBytes} * kSide;

ImageView embedded(int level) {
    return {kSide, kSide, {embeddedPixels(level), kImageBytes}};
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
// be the same picture the same way up, with its padding bytes zero.
TEST(EmbeddedSet, ReferenceIsTheBuildsReferenceImageTopRowFirst) {
    auto file = readWholeFile(TINTMETER_STIMULUS_REFERENCE, 64u << 20);
    ASSERT_TRUE(file) << file.error();
    const auto reference = readBitmapFile(file.value());
    ASSERT_TRUE(reference) << reference.error();
    const auto rows = reference.value().rows();
    ASSERT_EQ(rows.size(), kImageBytes);
    EXPECT_EQ(std::memcmp(rows.data(), embeddedPixels(kReferenceLevel), kImageBytes), 0);
}

TEST(EmbeddedSet, EveryTestImageIsTheMixOfTheEmbeddedReference) {
    for (const int level : kTestLevels) {
        SCOPED_TRACE(level);
        const Image expected = applyMix(embedded(kReferenceLevel), *mixCurves(level));
        const auto difference = firstDifference(embedded(level), expected.view());
        EXPECT_FALSE(difference) << "first at (" << difference->x << ", " << difference->y << ")";
        EXPECT_TRUE(
            std::equal(expected.rows().begin(), expected.rows().end(), embeddedPixels(level)))
            << "padding bytes differ";
    }
}

} // namespace
} // namespace tintmeter::stimuli
