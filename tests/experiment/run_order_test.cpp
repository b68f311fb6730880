#include "experiment/run_order.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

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

// Full size unless TINTMETER_SHUFFLE_RUNS asks for fewer runs, as the sanitizers' pass does:
// there the code runs again for what the sanitizers see, not for the statistics.
int runsFromEnvironment(int fallback) {
    const char* text = std::getenv("TINTMETER_SHUFFLE_RUNS");
    return text != nullptr && *text != '\0' ? std::stoi(text) : fallback;
}

// A shuffle biased toward any arrangement (a modulo draw, a swap with the wrong range) shows
// up as some level sitting in some slot too often or too rarely.
TEST(RunOrder, EveryLevelIsEquallyLikelyInEverySlot) {
    const int runs = runsFromEnvironment(1'300'000);
    std::array<std::array<int, kLevelCount + 1>, kLevelCount + 1> counts{};
    Lcg random(12345);
    RunOrder order;
    for (int run = 0; run < runs; ++run) {
        drawOrder(order, random);
        for (std::int32_t slot = 1; slot <= kLevelCount; ++slot) {
            ++counts[static_cast<std::size_t>(slot)][static_cast<std::size_t>(order[slot])];
        }
    }
    const double expected = runs / double(kLevelCount);
    const double sigma = std::sqrt(runs * (1.0 / kLevelCount) * (1.0 - 1.0 / kLevelCount));
    for (std::size_t slot = 1; slot <= kLevelCount; ++slot) {
        for (std::size_t level = 1; level <= kLevelCount; ++level) {
            // 4.5 standard deviations, at full size 1.4 % of the expected count: a fair
            // shuffle passes all 169 cells (and the seed is fixed), a bias of 2 % in any cell
            // fails. Fewer runs see only larger biases.
            EXPECT_NEAR(counts[slot][level], expected, 4.5 * sigma)
                << "level " << level << " in slot " << slot;
        }
    }
}

} // namespace
} // namespace tintmeter::experiment
