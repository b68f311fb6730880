#include "threshold/bootstrap.h"

#include <algorithm>
#include <cmath>

namespace tintmeter::threshold {

// The shift drops 11 of the 64 bits, and the 53 left fit a double exactly. The largest result is 1
// - 2^-53, so nothing rounds up to 1.
double uniform(Generator& generator) {
    return static_cast<double>(generator() >> 11) * 0x1.0p-53;
}

Binomial::Binomial(int answers, double p) : n_(std::max(answers, 0)), p_(p) {
    if (n_ == 0 || !(p > 0) || !(p < 1)) {
        return;
    }
    const double odds = p / (1 - p);
    const double n = n_;
    const int mode = std::min(n_, static_cast<int>((n + 1) * p));
    // Each side goes on until what lies beyond is negligible: the ratio of neighbours falls
    // away from the mode, so everything past a weight w whose next ratio is r is at most
    // w r / (1 - r).
    constexpr double kNegligible = 0x1.0p-64;
    std::vector<double> above;
    double w = 1;
    for (int k = mode; k < n_; ++k) {
        const double r = (n - k) * odds / (k + 1);
        if (r < 1 && w * r < kNegligible * (1 - r)) {
            break;
        }
        w *= r;
        above.push_back(w);
    }
    std::vector<double> below;
    w = 1;
    for (int k = mode; k > 0; --k) {
        const double r = k / ((n - k + 1) * odds);
        if (r < 1 && w * r < kNegligible * (1 - r)) {
            break;
        }
        w *= r;
        below.push_back(w);
    }
    lowest_ = mode - static_cast<int>(below.size());
    cumulative_.reserve(below.size() + 1 + above.size());
    // Summed from the far tail in, the small weights before the large.
    double sum = 0;
    for (auto it = below.rbegin(); it != below.rend(); ++it) {
        cumulative_.push_back(sum += *it);
    }
    cumulative_.push_back(sum += 1);
    for (const double weight : above) {
        cumulative_.push_back(sum += weight);
    }
}

int Binomial::operator()(Generator& generator) const {
    if (cumulative_.empty()) {
        return n_ > 0 && p_ >= 1 ? n_ : 0;
    }
    const double target = uniform(generator) * cumulative_.back();
    // The first count whose cumulative weight passes the target; the target can round up to
    // the whole sum, which then falls to the last.
    const auto at = std::upper_bound(cumulative_.begin(), cumulative_.end(), target);
    const auto index =
        std::min(static_cast<std::size_t>(at - cumulative_.begin()), cumulative_.size() - 1);
    return lowest_ + static_cast<int>(index);
}

Simulation::Simulation(const Counts& design, Curve curve, const Parameters& parameters)
    : design_(design) {
    levels_.reserve(design.size());
    for (const LevelCount& c : design) {
        levels_.emplace_back(c.answered, proportionYes(curve, parameters, c.level));
    }
}

Counts Simulation::operator()(Generator& generator) const {
    Counts simulated = design_;
    for (std::size_t k = 0; k < simulated.size(); ++k) {
        simulated[k].yes = levels_[k](generator);
    }
    return simulated;
}

Counts simulate(const Counts& design, Curve curve, const Parameters& parameters,
                Generator& generator) {
    return Simulation(design, curve, parameters)(generator);
}

// The values must not be empty, since size() - 1 is unsigned. With four values and q = 0.5 the
// position is 1.5, halfway between the second and third.
double quantile(std::vector<double>& values, double q) {
    std::sort(values.begin(), values.end());
    const double position = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, values.size() - 1);
    const double weight = position - static_cast<double>(below);
    return values[below] + weight * (values[above] - values[below]);
}

namespace {

// (estimate - fitted) / its standard error, a studentized draw; a data set whose error cannot be
// had (its answers change from all N to all Y, so the information vanishes) adds a draw of 0.
double studentized(double estimate, double fitted, double error) {
    const double t = (estimate - fitted) / error;
    return std::isfinite(t) ? t : 0.0;
}

// The studentized 95 % interval: the fitted value less the draws' 97.5th and 2.5th percentiles
// times the fitted error.
Interval interval(double fitted, double error, std::vector<double>& draws) {
    // The upper percentile sets the lower limit. A fitted 30 with error 2 and percentiles -1.8 and
    // 2.2 gives 25.6 to 33.6.
    return {fitted - quantile(draws, 0.975) * error, fitted - quantile(draws, 0.025) * error};
}

// Whether a simulated data set fits at least as badly as the observed one. Data sets that are
// the observed one moved by a level, or mirrored, fit exactly as badly, but their deviances come
// out of the fit's arithmetic a rounding apart, on which side depends on the maths library the
// tool was built with; so the command and the page would count them differently. Deviances of
// genuinely different data sets lie far further apart than this tolerance, and the fit converges
// far closer, so a tie counts as a tie wherever the tool runs.
bool atLeast(double simulated, double observed) {
    constexpr double kRelative = 1e-9;
    return simulated >= observed - kRelative * std::max(1.0, std::abs(observed));
}

} // namespace

Bootstrap bootstrap(const Counts& counts, const Fit& fit, const FitOptions& options,
                    const BootstrapOptions& bootstrapOptions) {
    Generator generator(bootstrapOptions.seed);
    const auto samples = static_cast<std::size_t>(std::max(bootstrapOptions.samples, 1));
    std::vector<double> thresholds, logSlopes;
    thresholds.reserve(samples);
    logSlopes.reserve(samples);
    const double fittedLogSlope = std::log(fit.slope);
    int asLarge = 0;
    const Simulation simulation(counts, options.curve, fit.parameters);
    for (std::size_t i = 0; i < samples; ++i) {
        const Counts simulated = simulation(generator);
        const Fit again = fitPsychometric(simulated, options);
        const StandardErrors errors = standardErrors(simulated, options.curve, again.parameters);
        thresholds.push_back(
            studentized(again.parameters.threshold, fit.parameters.threshold, errors.threshold));
        logSlopes.push_back(studentized(std::log(again.slope), fittedLogSlope, errors.logSlope));
        asLarge += atLeast(again.deviance, fit.deviance) ? 1 : 0;
    }
    const StandardErrors errors = standardErrors(counts, options.curve, fit.parameters);
    Bootstrap result;
    result.threshold = interval(fit.parameters.threshold, errors.threshold, thresholds);
    const Interval logSlope = interval(fittedLogSlope, errors.logSlope, logSlopes);
    result.slope = {std::exp(logSlope.lower), std::exp(logSlope.upper)};
    result.devianceP = (1.0 + asLarge) / (1.0 + static_cast<double>(samples));
    return result;
}

} // namespace tintmeter::threshold
