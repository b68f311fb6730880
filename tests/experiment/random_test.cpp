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

    // Along the sequence no draw reaches n.
    random.setSeed(0);
    for (int i = 0; i < 100000; ++i) {
        ASSERT_LT(random.next(13), 13u);
    }
}

// The seed is advanced before the draw, so the draw that meets the largest seed, 2^32 - 1, is
// the one made from its predecessor: it must give the top of the range, n - 1, and not n.
TEST(Lcg, TheLargestSeedDrawsTheTopOfTheRange) {
    constexpr std::uint32_t kMultiplier = 134775813u;
    // The multiplier's inverse modulo 2^32, by Newton's iteration: each step doubles the bits
    // that are right, from the three an odd number starts with.
    std::uint32_t inverse = kMultiplier;
    for (int step = 0; step < 5; ++step) {
        inverse *= 2u - kMultiplier * inverse;
    }
    ASSERT_EQ(kMultiplier * inverse, 1u);
    const std::uint32_t beforeLargest = (0xFFFFFFFFu - 1u) * inverse;

    for (const std::uint32_t n : {1u, 2u, 13u, 0xFFFFFFFFu}) {
        Lcg random(beforeLargest);
        EXPECT_EQ(random.next(n), n - 1) << "n = " << n;
        EXPECT_EQ(random.seed(), 0xFFFFFFFFu);
    }
}

TEST(Seeding, TakesTheLow32BitsOfTheHighResolutionCounterElseMilliseconds) {
    EXPECT_EQ(seedFrom(0x1234'5678'9ABC'DEF0ull, 7), 0x9ABC'DEF0u);
    EXPECT_EQ(seedFrom(0, 7), 0u);
    EXPECT_EQ(seedFrom(std::nullopt, 0x1'0000'0005ull), 5u);
}

} // namespace
} // namespace tintmeter::experiment
