#include "threshold/bootstrap.h"

#include <algorithm>
#include <cmath>

namespace tintmeter::threshold {

double uniform(Generator& generator) {
    return static_cast<double>(generator() >> 11) * 0x1.0p-53;
}

Counts simulate(const Counts& design, Curve curve, const Parameters& parameters,
                Generator& generator) {
    Counts simulated = design;
    for (LevelCount& c : simulated) {
        const double p = proportionYes(curve, parameters, c.level);
        c.yes = 0;
        for (int i = 0; i < c.answered; ++i) {
            c.yes += uniform(generator) < p ? 1 : 0;
        }
    }
    return simulated;
}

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
    for (std::size_t i = 0; i < samples; ++i) {
        const Counts simulated = simulate(counts, options.curve, fit.parameters, generator);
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
