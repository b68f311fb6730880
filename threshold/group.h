// Many observers: each fitted alone, exactly as the tool fits one (same options, same seed), then
// the group: the thresholds summarised over observers, and one curve fitted to all their answers
// with the observers' differences taken as overdispersion. No Qt in here.
#pragma once

#include "threshold/analysis.h"
#include "threshold/mixed.h"
#include "threshold/observers.h"

#include <optional>
#include <string>
#include <vector>

namespace tintmeter::threshold {

struct ObserverResult {
    std::string name;
    Analysis analysis;
    bool included() const { return analysis.verdict == Verdict::Placed; }
};

// The observers' thresholds, as numbers over people.
struct Summary {
    int observers = 0;
    double median = 0;
    // Between two order statistics, by the binomial distribution of how many thresholds lie
    // below the median: at least 95 % whatever their distribution; none for fewer than six.
    std::optional<Interval> medianInterval;
    double mean = 0;
    Interval meanInterval;        // percentile bootstrap over observers
    double standardDeviation = 0; // between observers; 0 for one
    double lowerQuartile = 0;
    double upperQuartile = 0;
};

// One curve for every answer of the group's observers, each observer's answers at each level one
// beta-binomial block, overdispersion eta fitted by maximum likelihood along with the curve.
// Intervals from the profile likelihood, where eta moves with the curve, so observers who differ
// more widen them.
struct PooledFit {
    Parameters parameters;
    double slope = 0;
    double eta = 0;                    // 0: the blocks vary as binomial counts do
    double overdispersionP = 1;        // likelihood ratio against eta = 0
    std::optional<Interval> threshold; // none where the profile does not cross within the bounds
    std::optional<Interval> slopeInterval;
    int blocks = 0;
};

struct GroupAnalysis {
    FitOptions fitOptions;
    BootstrapOptions bootstrapOptions;
    std::vector<ObserverResult> observers; // in the input's order
    std::optional<Summary> summary;        // with at least one observer included
    std::optional<PooledFit> pooled;       // with at least one observer included
    GroupModel model = GroupModel::Summary;
    // Every observer with answers, left out or not: the model places an observer who answered Y
    // throughout below the rest rather than nowhere.
    std::optional<MixedFit> mixed;
    // Pictures counted as passed over for having been shown while the page was interrupted,
    // when they were asked to be (--exclude-interrupted), so the report can say so.
    std::optional<int> excluded;
    int repeatedHeaders = 0; // CSV headers skipped where files were joined, each with its header
};

// threads: how many observers are fitted at once (1 in the page, which has no threads).
GroupAnalysis analyseGroup(const std::vector<Observer>& observers, const FitOptions& fitOptions,
                           const BootstrapOptions& bootstrapOptions, int threads,
                           GroupModel model = GroupModel::Summary);

Summary summarise(std::vector<double> thresholds, const BootstrapOptions& options);

PooledFit fitPooled(const std::vector<const Analysis*>& analyses, const FitOptions& options);

// The report: every observer's line, who was left out and why, the group's summary and pooled
// fit.
std::string groupReport(const GroupAnalysis& group);

enum class TableFormat { Csv, Json };

// Every observer's results, one row each, for R, pandas or a spreadsheet, with the mixed model's
// conditional estimates where it was fitted (empty, or null, where not).
std::string table(const std::vector<ObserverResult>& observers, TableFormat format,
                  const std::optional<MixedFit>& mixed = std::nullopt);

} // namespace tintmeter::threshold
