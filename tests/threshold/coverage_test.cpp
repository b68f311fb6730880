// Does the bootstrap's 95 % interval hold the true threshold 95 % of the time? Hundreds of
// simulated observers, each ten runs of a known curve, each given the interval the tool would
// print. Seeded, so the count is the same on every run.
#include "threshold/bootstrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace tintmeter::threshold {
namespace {

TEST(BootstrapCoverage, TheThresholdIntervalHoldsTheTruthForNinetyTwoToNinetyEightPercent) {
    constexpr int kObservers = 400;
    constexpr int kSamples = 500;
    // A curve rising from 25 % to 75 % over ten levels, two of the steps between images.
    const Parameters truth{31, 2 * std::log(3.0) / 10, 0};
    Counts design{};
    for (std::size_t k = 0; k < kLevelCount; ++k) {
        design[k].level = 5.0 * static_cast<double>(k);
        design[k].answered = 10;
    }
    Generator observers(2026);
    int held = 0;
    for (int observer = 0; observer < kObservers; ++observer) {
        const Counts counts = simulate(design, Curve::Logistic, truth, observers);
        const Fit fit = fitPsychometric(counts, {});
        const Interval interval =
            bootstrap(counts, fit, {}, {kSamples, static_cast<std::uint64_t>(observer)}).threshold;
        held += interval.lower <= truth.threshold && truth.threshold <= interval.upper ? 1 : 0;
    }
    const double coverage = static_cast<double>(held) / kObservers;
    EXPECT_GE(coverage, 0.92);
    EXPECT_LE(coverage, 0.98);
    std::printf("coverage of the threshold's interval: %d of %d simulated observers\n", held,
                kObservers);
}

} // namespace
} // namespace tintmeter::threshold
