/*
 * Checks the level table and the holder lookup against values computed from the index alone, at
 * the indices 1 to 13 and outside them.
 */
#include "experiment/levels.h"

#include <gtest/gtest.h>

#include <string>

namespace tintmeter::experiment {
namespace {

TEST(Levels, EveryIndexMapsToItsLevelLabelAndHolder) {
    for (std::int32_t index = 1; index <= kLevelCount; ++index) {
        const int stimulus = 5 * (index - 1);
        // Index 2 gives 5 and the label "05"; index 13 gives "60".
        const std::string label = (stimulus < 10 ? "0" : "") + std::to_string(stimulus);
        SCOPED_TRACE(index);
        const Level& level = kLevels[static_cast<std::size_t>(index - 1)];
        EXPECT_EQ(level.index, index);
        EXPECT_EQ(level.stimulusLevel, stimulus);
        EXPECT_EQ(level.label, label);
        EXPECT_EQ(imageHolder(index), Holder{stimulus});
    }
}

TEST(Levels, IndicesOutsideTheTableHaveNoLevel) {
    // 0 and 14 lie just past the ends; INT32_MIN would overflow if one were subtracted before the
    // range check.
    for (std::int32_t index : {0, 14, 15, -1, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(imageHolder(index).has_value());
    }
}

} // namespace
} // namespace tintmeter::experiment
