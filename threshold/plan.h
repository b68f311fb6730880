// Planning a study: how many runs per observer, and how many observers, a threshold needs to be
// known to within a given width. Studies of other sizes are simulated from a fit, one observer's
// curve or a class's mixed model, each fitted as the real one would be, and the spread of their
// estimates read as the width the 95 % interval of such a study must have. No Qt in here.
//
// The width is 2 x 1.96 standard deviations of the studies' estimates of the threshold: what a
// 95 % interval about a near-normal estimate spans. The 2.5th to 97.5th percentile range asks
// nothing of the estimates' shape, but from 100 studies it came out both shorter and less steady.
// Over 60 plans of 100 studies each for one observer (a logistic rising over ten levels) of 5,
// 10 and 40 runs, the range averaged 8.0, 5.6 and 2.9 levels where 4,000 studies give 9.0, 6.0
// and 3.0 (the outermost order statistics of 100 lie inside the distribution's percentiles) and
// varied by 9 % of itself from plan to plan; the standard deviations' width averaged 8.5, 5.9
// and 2.9 (8.3, 6.1 and 2.9 from 4,000) and varied by 7 %. For classes of 10 observers of 5 runs
// from a model fitted to a class of 24 (threshold 33.9, rate 0.186, intercept sd 1.39, rate sd
// 0.086, correlation 0.64) the range averaged 11.7 (12.5 from 4,000) varying by 14 %, the
// standard deviations' width 12.3 (12.2) varying by 10 %. Only estimates within the levels count
// (below), so no wild fit reaches the sum of squares. Intervals that each study estimates from
// its own answers come out a little wider still: over the simulated studies of
// tests/threshold/plan_test.cpp, analyse()'s bootstrap intervals for one observer of ten runs
// averaged 6.0 levels where the plan gives 5.6, and the mixed model's profile intervals for a
// class of 20 observers of ten runs, thresholds 5 levels apart between observers, 5.5 where it
// gives 5.0 (and, simulated alike, 2.2 where it gives 2.1 for thresholds 1.5 levels apart).
//
// A study that places no threshold (one observer's answers that are all Y, all N, a clean step,
// not rising or a 50 % point outside the levels, as analyse() judges them; a class whose fit did
// not converge or whose threshold lies outside the levels) is left out of the width and counted
// apart: the report gives the share beside the width. Every simulated run answers each of the
// thirteen levels once.
//
// Repeatable: each study draws from its own generator, seeded from (seed, observers, runs,
// study), so a design gives the same figure on any number of threads and in any grid that holds
// it. The draws are uniform() of bootstrap.h through simulate() and simulateClass(), no library
// distribution, so the page simulates the command's studies; their fits may differ in the last
// bits, where the maths libraries' exp and log do, some nine decimals below the report's one.
// Each design's estimates are summed in the studies' order.
#pragma once

#include "threshold/mixed.h"
#include "threshold/plot.h"
#include "threshold/psychometric.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tintmeter::threshold {

// The grids planned when PlanOptions leaves them empty: runs per observer, and for a class the
// numbers of observers.
inline const std::vector<int> kObserverPlanRuns{5, 10, 20, 40, 80};
inline const std::vector<int> kClassPlanRuns{5, 10, 20, 40};
inline const std::vector<int> kClassPlanObservers{10, 20, 40, 80};

// The width a lab asks for: a threshold known within +/- 2 levels.
inline constexpr double kPlanTargetWidth = 4.0;
// A design is named as reaching the target only if at most this share of its studies placed no
// threshold: a study without a threshold has no interval at all, and the interval is asked to
// hold the truth 95 % of the time.
inline constexpr double kPlanMostUnplaced = 0.05;

struct PlanOptions {
    int studies = 100; // simulated per design
    std::uint64_t seed = 1;
    int threads = 1; // studies fitted side by side (the page has one)
    // Empty: kObserverPlanRuns or kClassPlanRuns, and kClassPlanObservers. A class needs two
    // observers at least and a run needs one; designs smaller than that are given no width.
    std::vector<int> runs{};
    std::vector<int> observers{}; // a class's only
};

enum class PlanKind { Observer, Class };

struct PlanCell {
    int observers = 1;
    int runs = 0;        // per observer
    int studies = 0;     // simulated
    int unplaced = 0;    // of them, those that placed no threshold
    // 2 x 1.96 standard deviations of the placed studies' thresholds, in levels; none where
    // half the studies or more placed no threshold, as the rest would say little of them.
    std::optional<double> width;
    double unplacedShare() const { return studies > 0 ? 1.0 * unplaced / studies : 0; }
};

struct Plan {
    PlanKind kind = PlanKind::Observer;
    Curve curve = Curve::Logistic;
    // What was simulated: one observer's fitted curve, the lapse fitted again in each study when
    // fitLapse (else fixed at 0, as in the fit) ...
    Parameters observer;
    bool fitLapse = false;
    // ... or a class's mixed model, with its spread between observers as the report gives it.
    MixedParameters group;
    double interceptSd = 0, rateSd = 0, correlation = 0;
    double slope = 0; // at the threshold: the observer's, or the group's
    int studies = 0;
    std::uint64_t seed = 0;
    std::vector<int> observers; // rows: {1} for one observer
    std::vector<int> runs;      // columns: runs per observer
    std::vector<PlanCell> cells; // row by row

    const PlanCell& cell(std::size_t row, std::size_t column) const {
        return cells[row * runs.size() + column];
    }
};

// One observer's own threshold, from their fit (with the options it was fitted with: the curve,
// and whether the lapse was fitted), for each number of runs.
Plan planObserver(const Fit& fit, const FitOptions& fitOptions, const PlanOptions& options = {});

// The group's threshold (MixedParameters::threshold), from the class's mixed model, for each
// number of observers and runs per observer; each study fitted by fitMixed without intervals.
Plan planClass(const MixedFit& fit, const PlanOptions& options = {});

// The smallest design in the plan, in runs altogether (observers x runs; of two alike, the one
// with fewer observers, who are harder to find than runs), whose width is within target and
// whose studies placed a threshold often enough (kPlanMostUnplaced); none if no design does.
std::optional<PlanCell> smallestWithin(const Plan& plan, double target = kPlanTargetWidth);

// The plan as the tool's plain text: what was simulated from what, then a table of the expected
// widths in levels, a row for each number of observers and a column for each number of runs, and
// the smallest design that reaches kPlanTargetWidth.
std::string planReport(const Plan& plan);

namespace plot {

// The expected width against runs per observer (on a scale of their logarithm, where doubling
// the runs is one step), a line for each number of observers, and the target dashed across.
Figure layOutPlan(const Plan& plan);

} // namespace plot

} // namespace tintmeter::threshold
