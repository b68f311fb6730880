#include "experiment/random.h"

#include <gtest/gtest.h>

namespace tintmeter::experiment {
namespace {

TEST(Lcg, AdvancesTheSeedBeforeTakingTheHighHalfOfTheProduct) {
    Lcg random(0);
    // seed 0 -> 1: 1 * 13 >> 32 is 0.
    EXPECT_EQ(random.next(13), 0u);
    EXPECT_EQ(random.seed(), 1u);
    // seed 1 -> 134775814, which is 0x08088406: its top bits times 13 give 0.
    EXPECT_EQ(random.next(13), 0u);
    EXPECT_EQ(random.seed(), 134775814u);

    // The multiplication wraps modulo 2^32.
    random.setSeed(0xFFFFFFFFu);
    random.next(13);
    EXPECT_EQ(random.seed(), static_cast<std::uint32_t>(0xFFFFFFFFull * 134775813ull + 1));

    // The largest seed maps to the top of the range, never to n.
    random.setSeed(0);
    for (int i = 0; i < 100000; ++i) {
        ASSERT_LT(random.next(13), 13u);
    }
}

TEST(Seeding, TakesTheLow32BitsOfTheHighResolutionCounterElseMilliseconds) {
    EXPECT_EQ(seedFrom(0x1234'5678'9ABC'DEF0ull, 7), 0x9ABC'DEF0u);
    EXPECT_EQ(seedFrom(0, 7), 0u);
    EXPECT_EQ(seedFrom(std::nullopt, 0x1'0000'0005ull), 5u);
}

} // namespace
} // namespace tintmeter::experiment
