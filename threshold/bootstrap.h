// The parametric bootstrap: answers simulated from the fitted curve, at the levels and in the
// numbers the experimenter collected, each set fitted again as the real one was. No Qt.
#pragma once

#include "threshold/psychometric.h"

#include <cstdint>
#include <random>

namespace tintmeter::threshold {

// The standard fixes this generator's sequence for a seed, so a run repeats exactly on any
// platform; the library's own distributions are not fixed, so the draws below are ours.
using Generator = std::mt19937_64;

// Uniform on [0, 1), from 53 random bits.
double uniform(Generator& generator);

// New Y counts drawn from the curve, with every level's number of answers kept.
Counts simulate(const Counts& design, Curve curve, const Parameters& parameters,
                Generator& generator);

struct BootstrapOptions {
    int samples = 2000;
    std::uint64_t seed = 1;
};

struct Interval {
    double lower = 0;
    double upper = 0;
};

// 95 % intervals by the studentized (bootstrap-t) method: each simulated estimate's distance
// from the fitted value, over its own standard error, stands for the fitted value's distance
// from the truth. The slope's is taken on its logarithm, where it is more symmetric. Over 400
// simulated observers of ten runs (a logistic rising from 25 % to 75 % over ten levels) these
// held the true threshold for 94 % and the true slope for 93 %; simple percentiles of the
// estimates held the slope for 91.5 %, and, for a curve rising over six levels, the threshold
// for 91 % where these held it for 92.5 %.
struct Bootstrap {
    Interval threshold;
    Interval slope;
    // The share of simulated data sets whose deviance reaches the observed one, counting the
    // observed set itself: (1 + count) / (1 + samples).
    double devianceP = 0;
};

Bootstrap bootstrap(const Counts& counts, const Fit& fit, const FitOptions& options,
                    const BootstrapOptions& bootstrapOptions);

// The q-quantile of the values, interpolated between order statistics; sorts them.
double quantile(std::vector<double>& values, double q);

} // namespace tintmeter::threshold
