// The psychometric function of the level and its maximum-likelihood fit. No Qt in here.
//
// The proportion of Y at level x is  p(x) = lapse + (1 - 2 lapse) F(rate (x - threshold)),
// F the logistic or the cumulative normal. A lapse is an answer given without regard to the
// image, as likely a Y on a clearly magenta picture as an N on a clearly green one, so the
// curve runs from lapse to 1 - lapse and is one half exactly at the threshold, lapse or not.
#pragma once

#include "threshold/answers.h"

#include <optional>
#include <span>

namespace tintmeter::threshold {

enum class Curve { Logistic, Normal };

struct FitOptions {
    Curve curve = Curve::Logistic;
    bool fitLapse = false; // false: lapse fixed at 0; true: fitted within [0, kMaxLapse]
};

inline constexpr double kMaxLapse = 0.06;

// The fit is searched within these bounds so that it always exists, even for answers that
// change from all N to all Y between two levels (where the likelihood grows without end as the
// curve steepens) or that never reach one half. A fit at a bound says so (see Fit).
// Spread: the levels it takes the curve to rise from 25 % to 75 % of its way.
inline constexpr double kMinSpread = 0.5;   // a tenth of the 5 between levels
inline constexpr double kMaxSpread = 600.0; // ten times the range of levels: flat over it
inline constexpr double kMinThreshold = -60.0;
inline constexpr double kMaxThreshold = 120.0;

struct Parameters {
    double threshold = 0; // the level at which p = 1/2
    double rate = 0;      // of the curve's argument, per level
    double lapse = 0;
};

// "logistic" or "cumulative normal", as the reports name the curve.
const char* curveName(Curve curve);
double curveCdf(Curve curve, double z);
// log F(z), exact far into the lower tail, where the steepest curves the fit tries put levels
// some hundreds of units of z from the threshold.
double logCdf(Curve curve, double z);
// p(level), and 1 - p(level) computed without cancellation in the upper tail.
double proportionYes(Curve curve, const Parameters& parameters, double level);
double proportionNo(Curve curve, const Parameters& parameters, double level);
// dp/dx at the threshold: the proportion of Y gained per level there.
double slopeAtThreshold(Curve curve, const Parameters& parameters);
// The rate whose curve has this slope at its threshold, for the given lapse.
double rateForSlope(Curve curve, double slope, double lapse);

struct Fit {
    Parameters parameters;
    double slope = 0;         // slopeAtThreshold
    double deviance = 0;      // against the saturated model: one proportion per level
    int degreesOfFreedom = 0; // levels with answers minus fitted parameters
    bool steepest = false;    // the spread sits at kMinSpread: the slope is a lower bound
    bool flattest = false;    // the spread sits at kMaxSpread: the answers do not rise
};

// Maximum likelihood over the bounds above. Needs at least one answered level.
// From start, where given (a bootstrap sample starts from the fit it was drawn from, near its own).
Fit fitPsychometric(const Counts& counts, const FitOptions& options,
                    const std::optional<Parameters>& start = std::nullopt);

// Standard errors from the expected information at the parameters, the lapse taken as known:
// what the bootstrap divides by to make its estimates comparable from one data set to the next.
struct StandardErrors {
    double threshold = 0;
    double logSlope =
        0; // of the logarithm of the slope, which is the log of the rate plus a constant
};

StandardErrors standardErrors(const Counts& counts, Curve curve, const Parameters& parameters);

// The deviance of given parameters for the counts.
double deviance(const Counts& counts, Curve curve, const Parameters& parameters);

// Answers in blocks, for the pooled fit of many observers: one block per observer and level,
// blocks alike counted once with their weight, the number of observers who gave them.
struct Block {
    double level = 0;
    int answered = 0;
    int yes = 0;
    double weight = 1;
};

enum class Hold { Nothing, Threshold, Rate };

struct BlockFit {
    Parameters parameters;
    double negativeLogLikelihood = 0; // less the binomial coefficients, which no parameter moves
};

// Maximum likelihood of the curve for blocks, lapse and overdispersion eta given (eta 0: each
// block binomial; above 0: beta-binomial, the variance 1 + (n - 1) eta^2 times the binomial),
// over the bounds above, from start or the data's own starting point. With hold, the threshold
// or the rate stays at held, for a profile of the likelihood.
BlockFit fitBlocks(std::span<const Block> blocks, Curve curve, double lapse, double eta,
                   const std::optional<Parameters>& start, Hold hold = Hold::Nothing,
                   double held = 0);

} // namespace tintmeter::threshold
