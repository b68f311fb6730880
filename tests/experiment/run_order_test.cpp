#include "experiment/run_order.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace tintmeter::experiment {
namespace {

RunOrder orderOf(const std::array<std::int32_t, kLevelCount>& values) {
    RunOrder order;
    for (std::int32_t slot = 1; slot <= kLevelCount; ++slot) {
        order[slot] = values[static_cast<std::size_t>(slot - 1)];
    }
    return order;
}

TEST(RunOrder, KnownSeedsGiveTheKnownOrderAfterTheKnownNumberOfDraws) {
    const RunOrder expected = orderOf({1, 12, 3, 4, 9, 5, 6, 2, 7, 11, 10, 13, 8});
    struct Case {
        std::uint32_t seed;
        int draws;
    };
    for (Case c : {Case{0, 45}, Case{1, 44}}) {
        SCOPED_TRACE(c.seed);
        Lcg random(c.seed);
        RunOrder order;
        EXPECT_EQ(drawOrder(order, random), c.draws);
        EXPECT_EQ(order, expected);
    }
}

TEST(RunOrder, EveryDrawIsAPermutationAndReplacesWhatWasThere) {
    Lcg random(0xC0FFEE);
    RunOrder order = orderOf({13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13});
    for (int run = 0; run < 2000; ++run) {
        drawOrder(order, random);
        ASSERT_TRUE(order.isPermutation()) << "run " << run;
    }
}

TEST(RunOrder, IsPermutationRejectsRepeatsGapsAndUnfilledSlots) {
    EXPECT_TRUE(orderOf({13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}).isPermutation());
    EXPECT_FALSE(RunOrder{}.isPermutation()); // all zero, as at program start
    EXPECT_FALSE(orderOf({1, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}).isPermutation());
    EXPECT_FALSE(orderOf({-1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}).isPermutation());
    EXPECT_FALSE(orderOf({14, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}).isPermutation());
}

// A shuffle biased toward any arrangement (a modulo draw, a swap with the wrong range) shows
// up as some level sitting in some slot too often or too rarely.
TEST(RunOrder, EveryLevelIsEquallyLikelyInEverySlot) {
    constexpr int kRuns = 1'300'000;
    std::array<std::array<int, kLevelCount + 1>, kLevelCount + 1> counts{};
    Lcg random(12345);
    RunOrder order;
    for (int run = 0; run < kRuns; ++run) {
        drawOrder(order, random);
        for (std::int32_t slot = 1; slot <= kLevelCount; ++slot) {
            ++counts[static_cast<std::size_t>(slot)][static_cast<std::size_t>(order[slot])];
        }
    }
    const double expected = kRuns / double(kLevelCount);
    const double sigma = std::sqrt(kRuns * (1.0 / kLevelCount) * (1.0 - 1.0 / kLevelCount));
    for (std::size_t slot = 1; slot <= kLevelCount; ++slot) {
        for (std::size_t level = 1; level <= kLevelCount; ++level) {
            // 4.5 standard deviations, 1.4 % of the expected count: a fair shuffle passes
            // all 169 cells (and the seed is fixed), a bias of 2 % in any cell fails.
            EXPECT_NEAR(counts[slot][level], expected, 4.5 * sigma)
                << "level " << level << " in slot " << slot;
        }
    }
}

} // namespace
} // namespace tintmeter::experiment
