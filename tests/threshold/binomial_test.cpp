// The bootstrap's binomial draws against the binomial distribution itself, worked out here by
// another road (log-gamma, from nothing the sampler keeps), over a table of answers and
// proportions from none to tens of millions and from near 0 to near 1. Seeded, so every run
// draws the same.
#include "threshold/bootstrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tintmeter::threshold {
namespace {

struct Case {
    int n;
    double p;
};

std::string describe(const Case& c) {
    char text[64];
    std::snprintf(text, sizeof text, "n %d, p %.10g", c.n, c.p);
    return text;
}

const Case kCases[] = {
    {0, 0.3},          {1, 0.5},         {1, 0.01},       {1, 0.99},
    {10, 0.3},         {10, 1e-9},       {10, 1 - 1e-9},  {10, 0.5},
    {50, 0.5},         {50, 0.97},       {50, 0.02},      {100000, 0.25},
    {100000, 2e-5},    {100000, 0.9999}, {10000000, 0.5}, {10000000, 1e-6},
    {10000000, 0.999}, {10000000, 1 - 1e-6},
};

// P(K = k), in long double so that the binomial coefficients of ten million keep their digits.
long double probability(int n, double p, int k) {
    const long double logP = std::lgamma(n + 1.0L) - std::lgamma(k + 1.0L) -
                             std::lgamma(n - k + 1.0L) + k * std::log(static_cast<long double>(p)) +
                             (n - k) * std::log1p(-static_cast<long double>(p));
    return std::exp(logP);
}

std::vector<int> draws(const Case& c, int count, std::uint64_t seed) {
    const Binomial binomial(c.n, c.p);
    Generator generator(seed);
    std::vector<int> drawn(static_cast<std::size_t>(count));
    for (int& k : drawn) {
        k = binomial(generator);
    }
    return drawn;
}

TEST(Binomial, DrawsStayWithinTheAnswersAndHaveTheBinomialsMeanAndVariance) {
    constexpr int kDraws = 20000;
    for (const Case& c : kCases) {
        SCOPED_TRACE(describe(c));
        const std::vector<int> drawn = draws(c, kDraws, 17);
        double sum = 0;
        for (const int k : drawn) {
            ASSERT_GE(k, 0);
            ASSERT_LE(k, c.n);
            sum += k;
        }
        const double mean = sum / kDraws;
        double squares = 0;
        for (const int k : drawn) {
            squares += (k - mean) * (k - mean);
        }
        const double variance = squares / (kDraws - 1);
        const double n = c.n, p = c.p, q = 1 - c.p;
        const double trueVariance = n * p * q;
        // Four standard errors of each: of the mean, sqrt(npq / m) for m draws; of the sample
        // variance, sqrt((mu4 - sigma^4 (m - 3) / (m - 1)) / m), with the binomial's fourth
        // central moment mu4 = npq (1 + 3 (n - 2) pq). Near-certain cases may not see a single
        // rare answer, and must not see many.
        EXPECT_NEAR(mean, n * p, 4 * std::sqrt(trueVariance / kDraws) + 1e-12);
        const double m = kDraws;
        const double mu4 = trueVariance * (1 + 3 * (n - 2) * p * q);
        const double varianceOfVariance =
            (mu4 - trueVariance * trueVariance * (m - 3) / (m - 1)) / m;
        EXPECT_NEAR(variance, trueVariance,
                    4 * std::sqrt(std::max(varianceOfVariance, 0.0)) + 1e-12);
    }
}

// The chi-square statistic of the draws against the exact distribution, the counts pooled into
// cells of at least 20 expected draws each (the far tails joining their neighbours), and the
// statistic's 99.9th percentile for the cells' degrees of freedom (Wilson and Hilferty's cube
// root of a chi-square, nearly normal).
TEST(Binomial, DrawsFitTheExactDistribution) {
    constexpr int kDraws = 400000;
    constexpr double kMinExpected = 20;
    for (const Case& c : kCases) {
        const double sd = std::sqrt(c.n * c.p * (1 - c.p));
        if (sd < 0.3) {
            continue; // one count all but certain: no cells to compare
        }
        SCOPED_TRACE(describe(c));
        const std::vector<int> drawn = draws(c, kDraws, 29);
        // Counts beyond 15 standard deviations have a probability far below one draw in 10^40.
        const int from = std::max(0, static_cast<int>(c.n * c.p - 15 * sd) - 1);
        const int to = std::min(c.n, static_cast<int>(c.n * c.p + 15 * sd) + 1);
        std::vector<int> observed(static_cast<std::size_t>(to - from + 1));
        for (const int k : drawn) {
            ASSERT_GE(k, from);
            ASSERT_LE(k, to);
            ++observed[static_cast<std::size_t>(k - from)];
        }
        std::vector<double> cellsExpected, cellsObserved;
        double expected = 0, seen = 0;
        for (int k = from; k <= to; ++k) {
            expected += static_cast<double>(probability(c.n, c.p, k)) * kDraws;
            seen += observed[static_cast<std::size_t>(k - from)];
            if (expected >= kMinExpected) {
                cellsExpected.push_back(expected);
                cellsObserved.push_back(seen);
                expected = seen = 0;
            }
        }
        ASSERT_GE(cellsExpected.size(), 2u);
        cellsExpected.back() += expected;
        cellsObserved.back() += seen;
        double chiSquare = 0, total = 0;
        for (std::size_t i = 0; i < cellsExpected.size(); ++i) {
            const double d = cellsObserved[i] - cellsExpected[i];
            chiSquare += d * d / cellsExpected[i];
            total += cellsExpected[i];
        }
        EXPECT_NEAR(total, kDraws, 1e-6 * kDraws); // the exact distribution's cells sum to 1
        const double df = static_cast<double>(cellsExpected.size() - 1);
        const double a = 2 / (9 * df);
        const double limit = df * std::pow(1 - a + 3.09 * std::sqrt(a), 3);
        EXPECT_LT(chiSquare, limit) << cellsExpected.size() << " cells";
    }
}

// Counts four standard deviations out come about three times in 100,000 draws on either side:
// a sampler that left out its tails, or reached less far on one side, draws them too rarely
// here, where the chi-square's pooled cells would not tell.
TEST(Binomial, DrawsTheFarTailsAsOftenAsTheyCome) {
    constexpr int kDraws = 2000000;
    for (const Case& c : {Case{100000, 0.25}, Case{10000000, 0.5}, Case{10000000, 1e-6},
                          Case{10000000, 0.999}}) {
        SCOPED_TRACE(describe(c));
        const double mean = c.n * c.p, sd = std::sqrt(c.n * c.p * (1 - c.p));
        const int low = static_cast<int>(std::floor(mean - 4 * sd));
        const int high = static_cast<int>(std::ceil(mean + 4 * sd));
        long double below = 0, above = 0;
        for (int k = std::max(0, static_cast<int>(mean - 15 * sd) - 1); k <= low; ++k) {
            below += probability(c.n, c.p, k);
        }
        for (int k = high; k <= std::min(c.n, static_cast<int>(mean + 15 * sd) + 1); ++k) {
            above += probability(c.n, c.p, k);
        }
        int drawnBelow = 0, drawnAbove = 0;
        for (const int k : draws(c, kDraws, 41)) {
            drawnBelow += k <= low ? 1 : 0;
            drawnAbove += k >= high ? 1 : 0;
        }
        // Each count is nearly Poisson: four of its standard deviations, and one for rounding.
        const double expectBelow = static_cast<double>(below) * kDraws;
        const double expectAbove = static_cast<double>(above) * kDraws;
        EXPECT_NEAR(drawnBelow, expectBelow, 4 * std::sqrt(expectBelow) + 1);
        EXPECT_NEAR(drawnAbove, expectAbove, 4 * std::sqrt(expectAbove) + 1);
        if (low >= 0) {
            EXPECT_GT(expectBelow, 20);
        }
        EXPECT_GT(expectAbove, 20);
    }
}

TEST(Binomial, ASeedRepeatsItsDrawsAndAnotherSeedDoesNot) {
    for (const Case& c : {Case{10, 0.3}, Case{100000, 0.25}, Case{10000000, 0.999}}) {
        SCOPED_TRACE(describe(c));
        EXPECT_EQ(draws(c, 1000, 5), draws(c, 1000, 5));
        EXPECT_NE(draws(c, 1000, 5), draws(c, 1000, 6));
    }
}

TEST(Simulate, KeepsEveryLevelsAnswersAndDrawsItsYesAmongThem) {
    // Levels answered from not at all to ten million times, on a curve that puts some of them
    // at all but certain N or Y.
    Counts design{};
    const int answered[] = {0, 1, 10, 10, 3, 0, 10000000, 50, 10, 10, 1000, 10, 0};
    for (std::size_t k = 0; k < kLevelCount; ++k) {
        design[k].level = 5.0 * static_cast<double>(k);
        design[k].answered = answered[k];
        design[k].yes = -1; // not the simulation's to keep
    }
    const Parameters curve{31, 0.3, 0};
    Generator generator(3), again(3), other(4);
    const Counts first = simulate(design, Curve::Logistic, curve, generator);
    for (std::size_t k = 0; k < kLevelCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(first[k].level, design[k].level);
        EXPECT_EQ(first[k].answered, design[k].answered);
        EXPECT_GE(first[k].yes, 0);
        EXPECT_LE(first[k].yes, design[k].answered);
    }
    // The ten million answers at level 30, p 0.43: within five standard deviations.
    const double p = proportionYes(Curve::Logistic, curve, 30);
    EXPECT_NEAR(first[6].yes, 1e7 * p, 5 * std::sqrt(1e7 * p * (1 - p)));
    const Counts repeated = simulate(design, Curve::Logistic, curve, again);
    const Counts different = simulate(design, Curve::Logistic, curve, other);
    bool differs = false;
    for (std::size_t k = 0; k < kLevelCount; ++k) {
        EXPECT_EQ(repeated[k].yes, first[k].yes);
        differs = differs || different[k].yes != first[k].yes;
    }
    EXPECT_TRUE(differs);
}

} // namespace
} // namespace tintmeter::threshold
