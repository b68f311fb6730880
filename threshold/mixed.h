// The group as a mixed model: every observer's curve drawn from the group's, all fitted at once.
// Each observer i answers at level x with the proportion F(eta), F the logistic or the cumulative
// normal and
//     eta = (b0 + u0_i) + (b1 + u1_i) (x - kMixedCentre),
// (u0_i, u1_i) normal about zero with a covariance fitted with the group's intercept b0 and rate
// b1: the model of glmer(cbind(yes, no) ~ I(level - 30) + (1 + I(level - 30) | observer),
// family = binomial) in R's lme4, fitted as it fits it, by maximum likelihood with each
// observer's integral over (u0, u1) taken by the Laplace approximation. So an observer with few
// or noisy runs borrows strength from the rest, and the group's intervals know both how the
// observers differ and how noisy each one is. No lapse: the model has none. No Qt in here.
#pragma once

#include "threshold/bootstrap.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tintmeter::threshold {

// The level the intercept is taken at: the middle of the levels shown, where intercept and rate
// are least correlated and the search is best conditioned.
inline constexpr double kMixedCentre = 30.0;

// Below this many observers the report leaves the mixed model out unless asked (--model mixed):
// a covariance of three parameters rests on the spread of the observers, and with fewer than six
// it is mostly guessed.
inline constexpr int kMixedObserversByDefault = 6;

// Whether a group is also fitted as a mixed model: always (with two or more observers who
// answered), never, or from kMixedObserversByDefault observers on.
enum class GroupModel { Summary, Mixed, Auto };

// The model's parameters: the group's curve and the covariance of the observers' departures
// from it, as a lower-triangular factor (Sigma = L L^T, L = [[l0, 0], [l1, l2]], l0 and l2 at
// least 0), which keeps it a covariance wherever the search goes.
struct MixedParameters {
    double threshold = 0; // the group's 50 % point: kMixedCentre - b0 / b1
    double rate = 0;      // b1, per level
    double l0 = 0, l1 = 0, l2 = 0;
};

// How the observers' departures spread, as lme4's VarCorr gives it: the standard deviations of
// intercept and rate and their correlation (0 where either sd is 0), from the factor.
struct Spread {
    double interceptSd = 0;
    double rateSd = 0;
    double correlation = 0;
};

Spread spreadOf(const MixedParameters& parameters);

// "intercept sd 1.597 logits at level 30, rate sd 0.0569 per level, correlation -0.67"
std::string spreadText(Curve curve, const Spread& spread);

struct ObserverEstimate {
    // The observer's own curve given the group's: the conditional mode of (u0, u1) added to the
    // group's, and the interval from the conditional covariance, the group's fit taken as known.
    double intercept = 0; // b0 + u0, at kMixedCentre
    double rate = 0;      // b1 + u1
    std::optional<double> threshold;     // none where the observer's curve does not rise
    std::optional<Interval> thresholdInterval;
    double slope = 0; // at the threshold, as the one-observer fit gives it
    Interval slopeInterval;
    // How far the observer's departure lies from the group's, in the departures' own spread
    // (squared, a chi-square of two degrees for an observer the model describes).
    double distance = 0;
    bool outlying = false; // distance beyond what one observer in a hundred reaches
};

struct MixedFit {
    Curve curve = Curve::Logistic;
    MixedParameters parameters;
    double slope = 0; // the group's, at its threshold
    std::optional<Interval> threshold; // profile likelihood; none where it leaves the bounds
    std::optional<Interval> slopeInterval;
    double interceptSd = 0; // between observers, of b0 + u0 (logits, or probits, at the centre)
    double rateSd = 0;      // of b1 + u1, per level
    double correlation = 0; // of the two; 0 where either sd is 0
    double logLikelihood = 0; // Laplace's, binomial coefficients included, as lme4 reports it
    bool singular = false;    // the covariance at its boundary: a sd at 0 or the correlation +-1
    bool converged = true;
    int observers = 0;
    std::vector<ObserverEstimate> estimates; // in the order given
};

// One observer's counts per level, as the mixed model takes them.
using ObserverCounts = Counts;

struct MixedOptions {
    Curve curve = Curve::Logistic;
    bool intervals = true; // the profiles, the costly part; a plan's simulations need none
    int threads = 1;
};

// Needs at least two observers with answers; observers without any answer are given no
// estimate's figures (all 0) and do not move the fit.
MixedFit fitMixed(std::span<const ObserverCounts> observers, const MixedOptions& options);

// The binomial log-likelihood's maximum found for given parameters, Laplace-approximated: for
// tests that hold the search to its optimum, and for lme4's figures to be checked against.
double mixedLogLikelihood(std::span<const ObserverCounts> observers, Curve curve,
                          const MixedParameters& parameters);

// A class drawn from the model: each observer's departure from the group's curve from the
// covariance, then each level's Y count from that observer's curve, for the design's numbers of
// answers. For planning and for tests of the fit, which may ask for each observer's curve drawn.
std::vector<ObserverCounts> simulateClass(std::span<const ObserverCounts> designs, Curve curve,
                                          const MixedParameters& truth, Generator& generator,
                                          std::vector<Parameters>* drawn = nullptr);

} // namespace tintmeter::threshold
