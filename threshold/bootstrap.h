// The parametric bootstrap: answers simulated from the fitted curve, at the levels and in the
// numbers the experimenter collected, each set fitted again as the real one was. No Qt.
#pragma once

#include "threshold/psychometric.h"

#include <cstdint>
#include <random>
#include <vector>

namespace tintmeter::threshold {

// The standard fixes this generator's sequence for a seed, so a run repeats exactly on any
// platform; the library's own distributions are not fixed, so the draws below are ours.
using Generator = std::mt19937_64;

// Uniform on [0, 1), from 53 random bits.
double uniform(Generator& generator);

// The number of Y among n answers, each Y with probability p: one draw from the binomial
// distribution, exactly, by inverting its distribution function with one uniform draw, however
// many the answers (a bootstrap sample of a million runs was thirteen million draws of one
// answer each). The weights of the counts are had from the mode's, taken as 1, by the ratio of
// neighbours, P(k + 1) / P(k) = (n - k) / (k + 1) * p / (1 - p), out to where what lies beyond
// is below 2^-64 of the whole, about ten standard deviations each way, and summed: no weight
// underflows, as P(0) = (1 - p)^n does beyond some thousand answers, and only + - * / enter, no
// exp, log or log-gamma, whose last bit differs between maths libraries and would move a draw
// that falls on a boundary, so the command and the page draw alike. Setting up takes time and
// room in proportion to the standard deviation (some 30,000 weights for 10^7 answers at one
// half); a draw then bisects the sums.
class Binomial {
public:
    Binomial(int n, double p);
    // Draws nothing from the generator when the count is certain: no answers, p 0 or 1.
    int operator()(Generator& generator) const;

private:
    int n_ = 0;
    double p_ = 0;
    int lowest_ = 0;                 // the count whose weight cumulative_[0] is
    std::vector<double> cumulative_; // the weights of lowest_, lowest_ + 1, ... summed up
};

// New Y counts drawn from the curve, with every level's number of answers kept.
Counts simulate(const Counts& design, Curve curve, const Parameters& parameters,
                Generator& generator);

// The same, for drawing many sets from one curve: each level's distribution worked out once.
class Simulation {
public:
    Simulation(const Counts& design, Curve curve, const Parameters& parameters);
    Counts operator()(Generator& generator) const;

private:
    Counts design_;
    std::vector<Binomial> levels_; // one for each of design_'s levels
};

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
// held the true threshold for 95 % and the true slope for 97 % (92 to 95.5 % for three other
// sets of 400); simple percentiles of the estimates held the slope for 91 % and the threshold
// for 94 %, and, for a curve rising over six levels, the threshold for 91 % where these held it
// for 94 %.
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
