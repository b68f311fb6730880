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
// from the truth. Simple percentiles of the estimates came out too narrow for curves that rise
// within two or three levels: about 92 % coverage of the threshold and 90 % of the slope, where
// these give 95 % and 93 %. The slope's is taken on its logarithm, where it is more symmetric.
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
