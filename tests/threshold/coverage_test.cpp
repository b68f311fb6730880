// Does the bootstrap's 95 % interval hold the true threshold 95 % of the time? Hundreds of
// simulated observers, each ten runs of a known curve, each given the interval the tool would
// print. Seeded, so the count is the same on every run.
#include "threshold/bootstrap.h"
#include "threshold/group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace tintmeter::threshold {
namespace {

TEST(BootstrapCoverage, TheThresholdIntervalHoldsTheTruthForNinetyTwoToNinetyEightPercent) {
    constexpr int kObservers = 400;
    constexpr int kSamples = 500;
    // A curve rising from 25 % to 75 % over ten levels, two of the steps between images.
    const Parameters truth{31, 2 * std::log(3.0) / 10, 0};
    const Counts design = everyLevel(10);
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

// The group's figures over simulated studies. The generating model: each observer's threshold
// drawn from a normal of mean and median 32 and deviation 4, the curve a logistic rising from
// 25 % to 75 % over ten levels, ten runs each; with overdispersion, each observer's proportion at
// each level drawn from a beta distribution about the curve (eta 0.3, so the variance of a count
// of ten is 1 + 9 x 0.09 = 1.8 times the binomial), as the pooled fit's model has it. Studies
// are few by default so the suite stays quick; TINTMETER_GROUP_STUDIES and
// TINTMETER_POOLED_STUDIES set how many, and the bounds below widen or narrow with the count: a
// rate held to within three of its standard errors of what is claimed.
int studies(const char* variable, int byDefault) {
    const char* set = std::getenv(variable);
    return set != nullptr ? std::max(1, std::atoi(set)) : byDefault;
}

// Three standard errors of a rate near p observed over n studies.
double slack(double p, int n) {
    return 3 * std::sqrt(p * (1 - p) / n);
}

// The number of Y in n answers of proportion p, or, with eta above 0, beta-binomial: Polya's
// urn, whose draws are exactly that, from uniform draws alone.
int drawYes(int n, double p, double eta, Generator& generator) {
    if (eta == 0) {
        int yes = 0;
        for (int i = 0; i < n; ++i) {
            yes += uniform(generator) < p ? 1 : 0;
        }
        return yes;
    }
    const double concentration = 1 / (eta * eta) - 1;
    double a = p * concentration, b = (1 - p) * concentration;
    int yes = 0;
    for (int i = 0; i < n; ++i) {
        const bool y = uniform(generator) * (a + b) < a;
        yes += y ? 1 : 0;
        (y ? a : b) += 1;
    }
    return yes;
}

Counts drawObserver(const Parameters& truth, double eta, Generator& generator) {
    Counts counts{};
    for (std::size_t k = 0; k < kLevelCount; ++k) {
        counts[k].level = 5.0 * static_cast<double>(k);
        counts[k].answered = 10;
        counts[k].yes = drawYes(10, proportionYes(Curve::Logistic, truth, counts[k].level), eta,
                                generator);
    }
    return counts;
}

const double kRate = 2 * std::log(3.0) / 10;

TEST(GroupCoverage, TheMedianAndMeanIntervalsHoldThePopulationsCentre) {
    const int count = studies("TINTMETER_GROUP_STUDIES", 1000);
    constexpr int kObservers = 20;
    Generator generator(39);
    int medianHeld = 0, meanHeld = 0;
    for (int study = 0; study < count; ++study) {
        std::vector<double> thresholds;
        for (int i = 0; i < kObservers; ++i) {
            // A normal draw from two uniforms (Box and Muller).
            const double u = uniform(generator), v = uniform(generator);
            const double t = 32 + 4 * std::sqrt(-2 * std::log1p(-u)) * std::cos(2 * std::numbers::pi * v);
            const Counts counts = drawObserver({t, kRate, 0}, 0, generator);
            thresholds.push_back(fitPsychometric(counts, {}).parameters.threshold);
        }
        const Summary s = summarise(thresholds, {500, static_cast<std::uint64_t>(study)});
        medianHeld += s.medianInterval->lower <= 32 && 32 <= s.medianInterval->upper ? 1 : 0;
        meanHeld += s.meanInterval.lower <= 32 && 32 <= s.meanInterval.upper ? 1 : 0;
    }
    // Twenty observers: the 6th and 15th thresholds, which hold the median 95.9 % of the time.
    const double median = 1.0 * medianHeld / count, mean = 1.0 * meanHeld / count;
    std::printf("over %d studies of %d observers: median's interval held 32 in %.1f %%, the "
                "mean's in %.1f %%\n",
                count, kObservers, 100 * median, 100 * mean);
    EXPECT_GE(median, 0.959 - slack(0.959, count));
    // A percentile bootstrap over twenty is a little short of its 95 %; 93 % measured.
    EXPECT_GE(mean, 0.93 - slack(0.93, count));
    EXPECT_LE(mean, 0.95 + slack(0.95, count));
}

TEST(GroupCoverage, ThePooledIntervalHoldsTheCurveAndWidensWithOverdispersion) {
    const int count = studies("TINTMETER_POOLED_STUDIES", 60);
    constexpr int kObservers = 20;
    const Parameters truth{32, kRate, 0};
    for (double eta : {0.0, 0.3}) {
        Generator generator(eta == 0 ? 1 : 2);
        int held = 0;
        double width = 0, etaSum = 0;
        for (int study = 0; study < count; ++study) {
            std::vector<Analysis> analyses(kObservers);
            std::vector<const Analysis*> pointers;
            for (Analysis& a : analyses) {
                a.counts = drawObserver(truth, eta, generator);
                a.fit = fitPsychometric(a.counts, {});
                pointers.push_back(&a);
            }
            const PooledFit pooled = fitPooled(pointers, {});
            ASSERT_TRUE(pooled.threshold);
            held += pooled.threshold->lower <= 32 && 32 <= pooled.threshold->upper ? 1 : 0;
            width += (pooled.threshold->upper - pooled.threshold->lower) / count;
            etaSum += pooled.eta / count;
        }
        const double coverage = 1.0 * held / count;
        std::printf("eta %.1f: over %d studies the pooled interval held 32 in %.1f %%, mean width "
                    "%.2f, mean fitted eta %.3f\n",
                    eta, count, 100 * coverage, width, etaSum);
        EXPECT_GE(coverage, 0.95 - slack(0.95, count));
        EXPECT_NEAR(etaSum, eta, 0.08);
        static double binomialWidth = 0;
        if (eta == 0) {
            binomialWidth = width;
        } else {
            EXPECT_GT(width, binomialWidth);
        }
    }
}

} // namespace
} // namespace tintmeter::threshold
