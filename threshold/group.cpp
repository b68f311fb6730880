/*
 * Fits each observer alone, summarises the thresholds of those whose analysis placed one, fits one
 * beta-binomial curve to their answers together, and writes it all out as a text report or a CSV
 * or JSON table. analyseGroup runs the stages in order, as the summary and the pooled fit read the
 * finished single analyses and take only the included ones. The mixed model is fitted last, from
 * every observer's counts. The results gather in one GroupAnalysis, which groupReport reads; table
 * takes the observers and the mixed fit directly. An optional left empty there means that its
 * stage was not run or found no interval, so both writers test for it before printing.
 */
#include "threshold/group.h"

#include "threshold/parallel.h"
#include "threshold/profile.h"

#include "threshold/boost_policy.h"

#include <algorithm>
#include <atomic>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/tools/minima.hpp>
#include <boost/math/tools/roots.hpp>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>


namespace tintmeter::threshold {

namespace {

// eta is searched below this: at 1 each block's proportion would be all 0 or all 1.
constexpr double kMaxEta = 0.9;
// Bits of eta Brent's search is told: four decimals, more than the report prints.
constexpr int kEtaBits = 14;
// Confidence of the median's interval: summarise splits what is left, 0.05, evenly between the two
// tails.
constexpr double kLevel95 = 0.95;

// The best point found by one search over eta: the negative log-likelihood there, with the eta and
// the curve that gave it, so that lower is better.
struct Profile {
    double negativeLog = 0;
    double eta = 0;
    Parameters parameters;
};

// The pooled answers as a function to minimise, with the curve's form and the lapse rate held. Its
// methods are const and carry nothing from one call to the next, so the profiles in fitPooled can
// ask for held values in any order.
class PooledLikelihood {
public:
    PooledLikelihood(std::vector<Block> blocks, Curve curve, double lapse)
        : blocks_(std::move(blocks)), curve_(curve), lapse_(lapse) {}

    // The likelihood's maximum over eta (and what is not held), from start.
    Profile best(const std::optional<Parameters>& start, Hold hold, double held) const {
        // Fitted apart from the search, because Brent's method probes inside its range and need
        // not try the end at 0. Starting from this point, the result is at worst the binomial fit.
        const BlockFit binomial = fitBlocks(blocks_, curve_, lapse_, 0, start, hold, held);
        Profile best{binomial.negativeLogLikelihood, 0, binomial.parameters};
        // Besides giving Brent's search its value, this keeps the best fit met at any eta, with
        // its parameters, which the search itself would not return. Only a strictly lower value
        // replaces the best, so where eta makes no difference it stays 0. Each fit begins from the
        // same start, so its value does not depend on the etas tried before.
        const auto at = [&](double eta) {
            const BlockFit fit = fitBlocks(blocks_, curve_, lapse_, eta, start, hold, held);
            if (fit.negativeLogLikelihood < best.negativeLog) {
                best = {fit.negativeLogLikelihood, eta, fit.parameters};
            }
            return fit.negativeLogLikelihood;
        };
        // Passed by reference: the most iterations allowed going in, the number used coming out,
        // so it has to be a variable.
        std::uintmax_t iterations = 60;
        // The pair returned is dropped, as best already holds the lowest point seen and its curve.
        boost::math::tools::brent_find_minima(at, 0.0, kMaxEta, kEtaBits, iterations);
        return best;
    }

    // The fit without overdispersion, begun from the given curve, for the likelihood ratio in
    // fitPooled.
    double binomialMinimum(const Parameters& start) const {
        return fitBlocks(blocks_, curve_, lapse_, 0, start).negativeLogLikelihood;
    }

    // Counts distinct blocks, not the observers behind them: a block shared by three observers
    // counts once.
    std::size_t size() const { return blocks_.size(); }

private:
    std::vector<Block> blocks_;
    Curve curve_;
    double lapse_;
};

// Pads by characterCount rather than by bytes, so names with multibyte characters line up. Text
// longer than the width is kept whole; the bound at 0 stops a negative difference from turning
// into a huge length when cast.
std::string padded(const std::string& text, int width) {
    return text +
           std::string(static_cast<std::size_t>(std::max(0, width - characterCount(text))), ' ');
}

} // namespace

// Takes its own copy of the thresholds, since it sorts them. At least one is needed, as the mean
// divides by their number; analyseGroup calls it only when an observer is included.
Summary summarise(std::vector<double> thresholds, const BootstrapOptions& options) {
    Summary summary;
    const std::size_t n = thresholds.size();
    summary.observers = static_cast<int>(n);
    // The median's interval below picks thresholds by rank, so they have to be in order by then.
    std::sort(thresholds.begin(), thresholds.end());
    summary.median = quantile(thresholds, 0.5);
    summary.lowerQuartile = quantile(thresholds, 0.25);
    summary.upperQuartile = quantile(thresholds, 0.75);
    // The r-th lowest and r-th highest hold the median unless r or more of n lie on one side:
    // twice the binomial's tail below r.
    // P(at most k below) = sum of C(n, i) / 2^n; the coefficients in logarithms, as they pass
    // what a double holds beyond a thousand observers.
    const double count = static_cast<double>(n);
    // The running sum and the next index live in the lambda and last between calls, so each call
    // adds only the terms not yet counted. That holds only while k does not fall from one call to
    // the next, as in the loop below.
    auto below = [&, sum = 0.0, i = std::size_t{0}](std::size_t k) mutable {
        for (; i <= k; ++i) {
            const double at = static_cast<double>(i);
            sum += std::exp(boost::math::lgamma(count + 1) - boost::math::lgamma(at + 1) -
                            boost::math::lgamma(count - at + 1) - count * std::log(2.0));
        }
        return sum;
    };
    // Finds the largest r whose two tails together stay within 5 %. With 6 observers, 2 * 1/64 =
    // 0.031 allows r = 1, and 2 * 7/64 = 0.219 stops it there: the interval runs from lowest to
    // highest. With 5, 2 * 1/32 = 0.063 is already too much, and r stays 0. With 10, 2 * 11/1024 =
    // 0.021 allows r = 2. Keeping r within n / 2 stops the two ends from crossing.
    std::size_t r = 0;
    while (r + 1 <= n / 2 && 2 * below(r) <= 1 - kLevel95) {
        ++r;
    }
    if (r >= 1) {
        // Ranks count from 1 and indices from 0: for 10 observers and r = 2 these are
        // thresholds[1] and thresholds[8], the second from each end.
        summary.medianInterval = Interval{thresholds[r - 1], thresholds[n - r]};
    }
    summary.mean = std::accumulate(thresholds.begin(), thresholds.end(), 0.0) / n;
    double squares = 0;
    for (double t : thresholds) {
        squares += (t - summary.mean) * (t - summary.mean);
    }
    // Divides by n - 1, the sample's estimate, so a single observer has to be caught first: it
    // would give 0 / 0.
    summary.standardDeviation = n > 1 ? std::sqrt(squares / static_cast<double>(n - 1)) : 0;
    // A generator of its own, started from the seed, makes the interval of the mean repeat for the
    // same thresholds and options, whatever was drawn elsewhere.
    Generator generator(options.seed);
    std::vector<double> means(static_cast<std::size_t>(options.samples));
    for (double& mean : means) {
        double sum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // Draws an observer with replacement, so one may come up several times in a sample and
            // another not at all. As uniform stays below 1, the index runs from 0 to n - 1: with 4
            // observers, a draw of 0.74 gives 2.96 and so index 2.
            sum += thresholds[static_cast<std::size_t>(uniform(generator) * n)];
        }
        mean = sum / n;
    }
    // The middle 95 % of the resampled means. quantile sorts them in place, which does no harm as
    // their order is not used again.
    summary.meanInterval = {quantile(means, 0.025), quantile(means, 0.975)};
    return summary;
}

// Each analysis has to hold a fit, which is read without a test, and the list may not be empty.
// analyseGroup meets both by passing only included observers, and only when there are some.
PooledFit fitPooled(const std::vector<const Analysis*>& analyses, const FitOptions& options) {
    // Observers who answered a level alike (the same count, the same Y) are one block, weighed by
    // how many they are: a thousand observers of ten runs make a few hundred blocks.
    std::map<std::tuple<double, int, int>, double> alike;
    double lapse = 0;
    for (const Analysis* analysis : analyses) {
        for (const LevelCount& c : analysis->counts) {
            // A level shown but not answered says nothing about the curve, so it makes no block.
            if (c.answered > 0) {
                // A new key starts at weight 0. Three observers with 7 Y of 10 answers at the same
                // level end as one block of weight 3, while 7 of 9 there is a block of its own.
                alike[{c.level, c.answered, c.yes}] += 1;
            }
        }
        // Builds the plain mean of the observers' own lapse rates, each counting alike however
        // many answers it rests on. The pooled fit holds it rather than fitting a lapse of its
        // own.
        lapse += analysis->fit->parameters.lapse / static_cast<double>(analyses.size());
    }
    std::vector<Block> blocks;
    // The map hands out its keys sorted by level, answers and Y, so the order of the blocks does
    // not depend on the order of the observers.
    for (const auto& [key, weight] : alike) {
        blocks.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), weight});
    }
    const PooledLikelihood likelihood(std::move(blocks), options.curve, lapse);
    // No start is given here; this fit's curve then serves as the start for all the later ones.
    const Profile best = likelihood.best(std::nullopt, Hold::Nothing, 0);

    PooledFit pooled;
    pooled.blocks = static_cast<int>(likelihood.size());
    pooled.parameters = best.parameters;
    pooled.slope = slopeAtThreshold(options.curve, best.parameters);
    pooled.eta = best.eta;
    // Twice the gain in log-likelihood from letting eta leave 0. A ratio of 2.706, which a
    // chi-square of one degree exceeds 10 % of the time, gives p = 0.05 after halving. A ratio of
    // 0 or less, as when eta stayed at 0, gives p = 1.
    const double ratio = 2 * (likelihood.binomialMinimum(best.parameters) - best.negativeLog);
    // eta = 0 lies on the bound, so under no overdispersion the ratio is 0 half the time and a
    // chi-square of one degree the other half.
    // P(chi-square of one degree > ratio) = erfc(sqrt(ratio / 2)).
    pooled.overdispersionP = ratio > 0 ? 0.5 * boost::math::erfc(std::sqrt(ratio / 2)) : 1.0;
    const double rate = best.parameters.rate;
    // At each threshold tried, the rate and eta are fitted anew from the best curve, so the
    // interval allows for what is not known about them. Each such point costs a whole search over
    // eta.
    pooled.threshold = profileInterval(
        [&](double t) { return likelihood.best(best.parameters, Hold::Threshold, t).negativeLog; },
        best.parameters.threshold, best.negativeLog, 0.5, kMinThreshold, kMaxThreshold);
    // The rate's profile, on its logarithm; the slope is the rate times a constant.
    const auto logRate = profileInterval(
        [&](double logB) {
            return likelihood.best(best.parameters, Hold::Rate, std::exp(logB)).negativeLog;
        },
        std::log(rate), best.negativeLog, 0.05, std::log(rate) - 7, std::log(rate) + 7);
    if (logRate) {
        // Carries the interval from log rate to slope. With a slope of 0.05 at a rate of 0.2 the
        // factor is 0.25, so a log rate of -2 becomes 0.135 and then a slope of 0.034. Both steps
        // increase with the rate, so lower stays below upper.
        const double perRate = pooled.slope / rate;
        pooled.slopeInterval =
            Interval{perRate * std::exp(logRate->lower), perRate * std::exp(logRate->upper)};
    }
    return pooled;
}

// The single fits come first and may run in parallel; the group's stages follow once they are all
// in. With nobody included, summary, pooled and mixed stay empty and only the observers' own
// results are returned.
GroupAnalysis analyseGroup(const std::vector<Observer>& observers, const FitOptions& fitOptions,
                           const BootstrapOptions& bootstrapOptions, int threads,
                           GroupModel model) {
    GroupAnalysis group;
    group.model = model;
    group.fitOptions = fitOptions;
    group.bootstrapOptions = bootstrapOptions;
    // Sized before the threads start, so each task writes only to its own element, the vector does
    // not move under them, and the results keep the input's order whichever finishes first.
    group.observers.resize(observers.size());
    forEachIndex(observers.size(), threads, [&](std::size_t i) {
        group.observers[i] = {observers[i].name,
                              analyse(observers[i].runs, fitOptions, bootstrapOptions)};
    });
    std::vector<double> thresholds;
    // Points into group.observers, which therefore must not grow or shrink until fitPooled has
    // read it.
    std::vector<const Analysis*> included;
    for (const ObserverResult& result : group.observers) {
        if (result.included()) {
            thresholds.push_back(result.analysis.fit->parameters.threshold);
            included.push_back(&result.analysis);
        }
    }
    if (!included.empty()) {
        group.summary = summarise(std::move(thresholds), bootstrapOptions);
        group.pooled = fitPooled(included, fitOptions);
    }
    // One entry for every observer, even without answers: mixedReport and table look up the mixed
    // model's estimates by the observer's position, so dropping an entry here would shift the
    // rest.
    std::vector<ObserverCounts> counts;
    int answering = 0;
    for (const ObserverResult& result : group.observers) {
        counts.push_back(result.analysis.counts);
        answering += result.analysis.verdict == Verdict::NoAnswers ? 0 : 1;
    }
    // Asking for the mixed model outright lowers the number of answering observers it needs to
    // two; otherwise the default minimum applies. Either way two included observers are needed as
    // well, and Summary rules it out.
    const int wanted = model == GroupModel::Mixed ? 2 : kMixedObserversByDefault;
    if (model != GroupModel::Summary && answering >= wanted && included.size() >= 2) {
        group.mixed = fitMixed(counts, {fitOptions.curve, true, threads});
    }
    return group;
}

namespace {

// A group curve's threshold and slope with their intervals, the pooled fit's and the mixed
// model's alike; the slope's line is left open for what follows it.
std::string curveLines(double threshold, const std::optional<Interval>& thresholdInterval,
                       double slope, const std::optional<Interval>& slopeInterval) {
    std::string out = format("threshold (50 %% Y)   level %.1f", threshold);
    // A missing threshold interval is said in words, while a missing slope interval further down
    // simply adds nothing.
    out += thresholdInterval
               ? format("    95 %% CI %.1f to %.1f", thresholdInterval->lower,
                        thresholdInterval->upper)
               : std::string("    (no interval within the bounds searched)");
    out += format("\nslope at threshold   %.3f per unit of level", slope);
    out += slopeInterval
               ? format("    95 %% CI %.3f to %.3f", slopeInterval->lower, slopeInterval->upper)
               : std::string();
    return out;
}

// The mixed model's part of the report: the group's curve with its intervals, how the observers
// differ, and each observer's estimate given the group.
std::string mixedReport(const GroupAnalysis& group, int nameWidth) {
    // Without a mixed fit, only the automatic choice explains its absence; for the other models
    // this part of the report is left out.
    if (!group.mixed) {
        if (group.model == GroupModel::Auto) {
            return format("\nmixed model          not fitted below %d observers (--model mixed fits "
                          "it)\n",
                          kMixedObserversByDefault);
        }
        return {};
    }
    const MixedFit& m = *group.mixed;
    std::string out = format("\nmixed model: %s, each observer's intercept and rate normal about "
                             "the group's\n",
                             curveName(group.fitOptions.curve));
    out += format("observers            %d, every one with answers, left out above or not\n",
                  m.observers);
    if (group.fitOptions.fitLapse) {
        out += "lapse rate           none: the model has no lapse\n";
    }
    out += curveLines(m.parameters.threshold, m.threshold, m.slope, m.slopeInterval);
    out += "\nbetween observers    " +
           spreadText(group.fitOptions.curve, {m.interceptSd, m.rateSd, m.correlation}) + "\n";
    // Dividing by the rate turns a spread of intercepts into levels: an intercept sd of 1.2 at a
    // rate of 0.3 prints 4.0.
    out += format("                     thresholds spread about %.1f levels (intercept sd / "
                  "rate)\n",
                  m.interceptSd / m.parameters.rate);
    out += format("log-likelihood       %.2f (Laplace, maximum likelihood)\n", m.logLikelihood);
    out += "intervals            profile likelihood\n";
    // Tested apart from convergence, as a fit can earn either note, both or neither.
    if (m.singular) {
        out += "singular fit         a standard deviation at 0 or the correlation at +-1: the "
               "observers do not show that much spread\n";
    }
    if (!m.converged) {
        out += "not converged        the search stopped short: the figures are its best point\n";
    }
    out += "\n" + padded("observer", nameWidth) +
           "  given the group: threshold  95 % CI          slope   95 % CI          distance\n";
    std::vector<std::string> poor;
    for (std::size_t i = 0; i < group.observers.size(); ++i) {
        // Estimates are matched to observers by position alone, so both lists have to be in the
        // same order and of the same length.
        const ObserverEstimate& e = m.estimates[i];
        const std::string& name = group.observers[i].name;
        out += padded(name, nameWidth);
        // The name still gets a line, so the table shows every observer, but the estimate is not
        // printed.
        if (group.observers[i].analysis.verdict == Verdict::NoAnswers) {
            out += "  no answers\n";
            continue;
        }
        // A threshold that is present must come with its interval, which is read without a test.
        // The placeholders are 26 and 14 characters wide, as the numbers would be, so the slope
        // column stays in line.
        out += e.threshold ? format("  %26.1f  %5.1f to %5.1f", *e.threshold,
                                    e.thresholdInterval->lower, e.thresholdInterval->upper)
                           : format("  %26s  %-14s", "not rising", "-");
        out += format("  %6.3f  %6.3f to %.3f  %8.2f%s\n", e.slope, e.slopeInterval.lower,
                      e.slopeInterval.upper, e.distance, e.outlying ? "  *" : "");
        if (e.outlying) {
            poor.push_back(name);
        }
    }
    if (poor.empty()) {
        out += "\nfits the group poorly: none (distance beyond the 99th percentile, *)\n";
    } else {
        out += format("\nfits the group poorly (%d, distance beyond the 99th percentile, *):",
                      static_cast<int>(poor.size()));
        for (const std::string& name : poor) {
            out += " " + name;
        }
        out += "\n";
    }
    return out;
}

} // namespace

// Writes the observers' table before anything about the group, then stops early where there is
// less to tell: after the table when nobody is included or only one observer is, and before the
// overdispersion test when the included have one run each.
std::string groupReport(const GroupAnalysis& group) {
    // The name column starts at 8, the length of its heading, and widens to the longest name.
    int runs = 0, answered = 0, passedOver = 0, nameWidth = 8;
    for (const ObserverResult& result : group.observers) {
        runs += result.analysis.runs;
        passedOver += result.analysis.passedOver;
        for (const LevelCount& c : result.analysis.counts) {
            answered += c.answered;
        }
        nameWidth = std::max(nameWidth, characterCount(result.name));
    }
    const FitOptions& options = group.fitOptions;
    std::string out = format("observers %d, runs %d, answers counted %d, passed over %d\n",
                             static_cast<int>(group.observers.size()), runs, answered, passedOver);
    // Being optional, a count of 0 still prints a line, while an unset one prints none.
    // analyseGroup sets neither this nor repeatedHeaders, so they have to be filled in before the
    // report is written.
    if (group.excluded) {
        out += format("excluded: %d %s shown while the page was interrupted, counted as passed "
                      "over (--exclude-interrupted)\n",
                      *group.excluded, *group.excluded == 1 ? "picture" : "pictures");
    }
    if (group.repeatedHeaders > 0) {
        out += format("skipped: %d %s of the CSV repeated, as where files were joined\n",
                      group.repeatedHeaders, group.repeatedHeaders == 1 ? "header" : "headers");
    }
    out += std::string("fit: ") + curveName(options.curve) + ", maximum likelihood, ";
    out += options.fitLapse ? format("lapse rate fitted within 0 to %.2f\n", kMaxLapse)
                            : std::string("lapse rate fixed at 0\n");
    out += format("bootstrap: parametric, %d samples, seed %llu, for each observer alone\n\n",
                  group.bootstrapOptions.samples,
                  static_cast<unsigned long long>(group.bootstrapOptions.seed));

    out += padded("observer", nameWidth) +
           "  runs  threshold  95 % CI         slope   95 % CI          deviance  df      p" +
           (options.fitLapse ? "  lapse\n" : "\n");
    std::vector<const ObserverResult*> leftOut;
    for (const ObserverResult& result : group.observers) {
        const Analysis& a = result.analysis;
        out += padded(result.name, nameWidth) + format("  %4d", a.runs);
        // Leaves the loop's pass before fit and bootstrap are dereferenced, as only an included
        // observer is taken to have both. The reasons are kept for a list under the table.
        if (!result.included()) {
            out += "  left out\n";
            leftOut.push_back(&result);
            continue;
        }
        const Fit& fit = *a.fit;
        const Bootstrap& b = *a.bootstrap;
        out += format("  %9.1f  %5.1f to %5.1f", fit.parameters.threshold, b.threshold.lower,
                      b.threshold.upper);
        // With steepest set, the slope prints as a lower limit and without an interval. The >
        // takes the place of the number's padding and the dash fills 15 characters, so the columns
        // after it do not move.
        out += fit.steepest
                   ? format("  >%.3f  %-15s", fit.slope, "-")
                   : format("  %6.3f  %.3f to %.3f", fit.slope, b.slope.lower, b.slope.upper);
        out += format("  %8.2f  %2d  %5.3f", fit.deviance, fit.degreesOfFreedom, b.devianceP);
        out += options.fitLapse ? format("  %5.3f\n", fit.parameters.lapse) : std::string("\n");
    }
    if (!leftOut.empty()) {
        out += format("\nleft out of the group (%d):\n", static_cast<int>(leftOut.size()));
        for (const ObserverResult* result : leftOut) {
            out += "  " + padded(result->name, nameWidth) + "  " + verdictText(result->analysis) +
                   "\n";
        }
    }
    if (!group.summary) {
        out += "\nno observer's answers place a threshold: there is no group to summarise\n";
        return out;
    }
    const Summary& s = *group.summary;
    // One threshold has no spread: its "interval" would be the threshold twice.
    if (s.observers < 2) {
        out += "\nno group: one observer places a threshold, and a group needs two or more\n";
        return out;
    }
    out += format("\ngroup: %d observers", s.observers);
    out += leftOut.empty() ? std::string("\n") : format(" (%d left out)\n", static_cast<int>(leftOut.size()));
    out += format("threshold median     level %.1f", s.median);
    // The text for no interval does not pass through format, so its percent sign is written once;
    // in the patterns it has to be doubled.
    out += s.medianInterval ? format("    95 %% CI %.1f to %.1f (order statistics)\n",
                                     s.medianInterval->lower, s.medianInterval->upper)
                            : std::string("    (no 95 % interval from fewer than 6 observers)\n");
    out += format("threshold mean       level %.1f    95 %% CI %.1f to %.1f (bootstrap over "
                  "observers)\n",
                  s.mean, s.meanInterval.lower, s.meanInterval.upper);
    out += format("between observers    standard deviation %.1f, quartiles %.1f and %.1f\n",
                  s.standardDeviation, s.lowerQuartile, s.upperQuartile);
    // Read without a test, because analyseGroup sets pooled together with summary, and a missing
    // summary has returned above.
    const PooledFit& p = *group.pooled;
    out += format("\npooled fit: %s, beta-binomial, each observer's answers at a level one block\n",
                  curveName(options.curve));
    if (options.fitLapse) {
        out +=
            format("lapse rate           %.3f (the observers' mean, held)\n", p.parameters.lapse);
    }
    out += curveLines(p.parameters.threshold, p.threshold, p.slope, p.slopeInterval);
    // A block of one answer is a Bernoulli trial whatever eta is: nothing in the data moves it.
    const bool oneRunEach =
        std::all_of(group.observers.begin(), group.observers.end(),
                    [](const ObserverResult& r) { return !r.included() || r.analysis.runs <= 1; });
    // Eta and its p value would mean nothing here, so they are not printed; the mixed model's part
    // still follows.
    if (oneRunEach) {
        out += "\noverdispersion       cannot be estimated with one run each: a block of one "
               "answer varies as a binomial's\n";
        out += "intervals            profile likelihood, as binomial\n";
        return out + mixedReport(group, nameWidth);
    }
    // Below 0.0005 three decimals would round to 0.000, so a limit is printed instead. The inner
    // format's string lives until the whole statement ends, which keeps its c_str() valid for the
    // outer call.
    out += format("\noverdispersion       eta %.3f (0: as binomial)    against none p %s\n", p.eta,
                  p.overdispersionP < 0.0005 ? "< 0.001"
                                             : format("= %.3f", p.overdispersionP).c_str());
    out += "intervals            profile likelihood, eta fitted with the curve\n";
    return out + mixedReport(group, nameWidth);
}

namespace {

// Quotes a field only if it holds a comma, a quote or a line break, and doubles the quotes inside:
// Lee, "Al" becomes "Lee, ""Al""".
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string out = "\"";
    for (char c : text) {
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return out + "\"";
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            out += format("\\u%04x", u);
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

// The names in columns and the entries in values are paired by index alone, so a column added,
// dropped or moved in one has to be changed in the other at the same place.
std::string table(const std::vector<ObserverResult>& observers, TableFormat tableFormat,
                  const std::optional<MixedFit>& mixed) {
    const char* columns[] = {"observer",
                             "runs",
                             "answers",
                             "passed_over",
                             "threshold",
                             "threshold_lower",
                             "threshold_upper",
                             "slope",
                             "slope_lower",
                             "slope_upper",
                             "lapse",
                             "deviance",
                             "df",
                             "deviance_p",
                             "included",
                             "reason",
                             "mixed_threshold",
                             "mixed_threshold_lower",
                             "mixed_threshold_upper",
                             "mixed_slope",
                             "mixed_slope_lower",
                             "mixed_slope_upper",
                             "mixed_distance",
                             "mixed_poor_fit"};
    const bool csv = tableFormat == TableFormat::Csv;
    // An empty field in CSV, and in JSON a bare null rather than a string.
    const std::string missing = csv ? "" : "null";
    std::string out;
    if (csv) {
        for (const char* column : columns) {
            // Compares addresses, not text, to tell the first column, which takes no comma before
            // it.
            out += std::string(column == columns[0] ? "" : ",") + column;
        }
        out += "\n";
    } else {
        out += "[\n";
    }
    // row also picks the mixed model's estimate, so mixed has to come from these same observers in
    // this same order.
    for (std::size_t row = 0; row < observers.size(); ++row) {
        const ObserverResult& result = observers[row];
        const Analysis& a = result.analysis;
        int answered = 0;
        for (const LevelCount& c : a.counts) {
            answered += c.answered;
        }
        const bool in = result.included();
        // Chooses between the number and the missing mark, but its arguments are worked out before
        // the call. That is why each value below repeats its condition: present alone would not
        // stop an empty optional from being dereferenced.
        const auto number = [&](const char* pattern, double value, bool present) {
            return present ? format(pattern, value) : missing;
        };
        // At the steepest slope the estimate is still written, but its bounds are left missing, as
        // in the report.
        const bool slopeInterval = in && !a.fit->steepest;
        // The mixed model's estimate, for an observer with answers where it was fitted.
        const ObserverEstimate* e = mixed && a.verdict != Verdict::NoAnswers
                                        ? &mixed->estimates[row]
                                        : nullptr;
        const std::string values[] = {
            csv ? csvField(result.name) : jsonString(result.name),
            std::to_string(a.runs),
            std::to_string(answered),
            std::to_string(a.passedOver),
            number("%.4f", in ? a.fit->parameters.threshold : 0, in),
            number("%.4f", in ? a.bootstrap->threshold.lower : 0, in),
            number("%.4f", in ? a.bootstrap->threshold.upper : 0, in),
            number("%.5f", in ? a.fit->slope : 0, in),
            number("%.5f", slopeInterval ? a.bootstrap->slope.lower : 0, slopeInterval),
            number("%.5f", slopeInterval ? a.bootstrap->slope.upper : 0, slopeInterval),
            number("%.4f", in ? a.fit->parameters.lapse : 0, in),
            number("%.3f", in ? a.fit->deviance : 0, in),
            in ? std::to_string(a.fit->degreesOfFreedom) : missing,
            number("%.4f", in ? a.bootstrap->devianceP : 0, in),
            csv ? (in ? "TRUE" : "FALSE") : (in ? "true" : "false"),
            in ? missing : (csv ? csvField(verdictText(a)) : jsonString(verdictText(a))),
            number("%.4f", e && e->threshold ? *e->threshold : 0, e && e->threshold),
            number("%.4f", e && e->threshold ? e->thresholdInterval->lower : 0, e && e->threshold),
            number("%.4f", e && e->threshold ? e->thresholdInterval->upper : 0, e && e->threshold),
            number("%.5f", e ? e->slope : 0, e != nullptr),
            number("%.5f", e ? e->slopeInterval.lower : 0, e != nullptr),
            number("%.5f", e ? e->slopeInterval.upper : 0, e != nullptr),
            number("%.3f", e ? e->distance : 0, e != nullptr),
            e == nullptr ? missing
                         : (csv ? (e->outlying ? "TRUE" : "FALSE")
                                : (e->outlying ? "true" : "false")),
        };
        if (csv) {
            for (std::size_t i = 0; i < std::size(values); ++i) {
                out += (i == 0 ? "" : ",") + values[i];
            }
            out += "\n";
            continue;
        }
        out += "  {";
        for (std::size_t i = 0; i < std::size(values); ++i) {
            out += std::string(i == 0 ? "" : ", ") + "\"" + columns[i] + "\": " + values[i];
        }
        // JSON allows no comma after the last element. Adding 1 to row, rather than taking 1 from
        // the size, keeps the unsigned arithmetic from wrapping.
        out += row + 1 < observers.size() ? "},\n" : "}\n";
    }
    if (!csv) {
        out += "]\n";
    }
    return out;
}

} // namespace tintmeter::threshold
