/*
 * Turns counts of answers into a verdict on whether they place a threshold, and that result into
 * text. analyse() counts the runs and passes the counts to analyseCounts(), which rules out
 * answers no curve can be fitted to before it fits one and checks where the threshold fell. The
 * bootstrap follows only while the verdict is still Placed. verdictText() and report() read the
 * finished Analysis and fit nothing themselves, so its verdict, fit and bootstrap must agree with
 * one another.
 */
#include "threshold/analysis.h"

#include <cstdarg>
#include <cstdio>

namespace tintmeter::threshold {

// vsnprintf cuts what does not fit the buffer and still ends it with a NUL, so a longer line loses
// its tail, line break included.
std::string format(const char* pattern, ...) {
    char buffer[256];
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, arguments);
    va_end(arguments);
    return buffer;
}

namespace {

std::string label(std::size_t k) {
    return std::string(experiment::kLevels[k].label);
}

// Taking the ends as the extremes relies on kLevels running from lowest to highest, as findStep()
// does too.
const double kLowestLevel = experiment::kLevels.front().stimulusLevel;
const double kHighestLevel = experiment::kLevels.back().stimulusLevel;

// All N up to one level and all Y from the next answered one, no level answered both ways:
// the likelihood then grows without end as the curve steepens anywhere between the two.
bool findStep(const Counts& counts, std::size_t& lastNo, std::size_t& firstYes) {
    // With N up to level 25, 30 passed over and Y from 35 on, lastNo becomes 5 and firstYes 7. The
    // caller has already ruled out all Y and all N, so a true result has set both; a false one may
    // leave either changed.
    bool seenYes = false;
    for (std::size_t k = 0; k < kLevelCount; ++k) {
        const LevelCount& c = counts[k];
        // A level without answers neither breaks the step nor bounds it.
        if (c.answered == 0) {
            continue;
        }
        if (c.yes == 0) {
            // An all-N level above an all-Y one means the answers fall somewhere, so this is no
            // step.
            if (seenYes) {
                return false;
            }
            lastNo = k;
        } else if (c.yes == c.answered) {
            if (!seenYes) {
                firstYes = k;
            }
            seenYes = true;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

Analysis analyseCounts(const Counts& counts, const FitOptions& fitOptions) {
    Analysis analysis;
    analysis.counts = counts;
    analysis.fitOptions = fitOptions;
    int answered = 0, yes = 0, levels = 0;
    for (const LevelCount& c : analysis.counts) {
        answered += c.answered;
        yes += c.yes;
        levels += c.answered > 0 ? 1 : 0;
    }

    // The order matters: 0 of 0 would also pass as all Y, and five Y at a single level are AllYes,
    // since they still tell on which side the threshold lies. Only a mixed single level, such as 3
    // Y of 5, gets to OneLevel. When no branch matches, the verdict keeps its initial Placed and a
    // fit is tried.
    if (answered == 0) {
        analysis.verdict = Verdict::NoAnswers;
    } else if (yes == answered) {
        analysis.verdict = Verdict::AllYes;
    } else if (yes == 0) {
        analysis.verdict = Verdict::AllNo;
    } else if (levels == 1) {
        analysis.verdict = Verdict::OneLevel;
    } else if (findStep(analysis.counts, analysis.stepFrom, analysis.stepTo)) {
        analysis.verdict = Verdict::Step;
    }
    if (analysis.verdict != Verdict::Placed) {
        return analysis;
    }

    analysis.fit = fitPsychometric(analysis.counts, fitOptions);
    const double threshold = analysis.fit->parameters.threshold;
    if (analysis.fit->flattest) {
        analysis.verdict = Verdict::NotRising;
        // Without a fit, report() stops after the table of counts.
        analysis.fit.reset();
    } else if (threshold < kLowestLevel || threshold > kHighestLevel) {
        // The fit stays, because verdictText() quotes its threshold. A threshold exactly on the
        // lowest or highest level still counts as placed.
        analysis.verdict = Verdict::OutsideLevels;
    }
    return analysis;
}

Analysis analyse(const std::vector<Run>& runs, const FitOptions& fitOptions,
                 const BootstrapOptions& bootstrapOptions) {
    Analysis analysis = analyseCounts(countAnswers(runs), fitOptions);
    analysis.runs = static_cast<int>(runs.size());
    analysis.bootstrapOptions = bootstrapOptions;
    int answered = 0;
    for (const LevelCount& c : analysis.counts) {
        answered += c.answered;
    }
    // A run has one entry per level, so 3 runs with 35 answers give 3 * 13 - 35 = 4 passed over.
    analysis.passedOver = analysis.runs * static_cast<int>(kLevelCount) - answered;
    // Placed implies that analyseCounts() left a fit to dereference.
    if (analysis.verdict == Verdict::Placed) {
        analysis.bootstrap =
            bootstrap(analysis.counts, *analysis.fit, fitOptions, bootstrapOptions);
    }
    return analysis;
}

std::string verdictText(const Analysis& analysis) {
    const std::string lowest = label(0);
    const std::string highest = label(kLevelCount - 1);
    switch (analysis.verdict) {
    case Verdict::Placed:
        return {};
    case Verdict::NoAnswers:
        return "every answer is passed over (-): there is nothing to fit";
    case Verdict::OneLevel:
        for (std::size_t k = 0; k < kLevelCount; ++k) {
            if (analysis.counts[k].answered > 0) {
                return "only level " + label(k) +
                       " has answers: a curve needs answers at two levels at least";
            }
        }
        return {};
    case Verdict::AllYes:
        return "every answer is Y: the threshold lies below level " + lowest +
               ", outside the levels shown";
    case Verdict::AllNo:
        return "every answer is N: the threshold lies above level " + highest +
               ", outside the levels shown";
    case Verdict::Step:
        return "the answers step from all N at level " + label(analysis.stepFrom) +
               " to all Y at level " + label(analysis.stepTo) +
               ", with no level answered both ways: the threshold lies between the two, but "
               "these answers cannot place it more closely nor give its slope";
    case Verdict::NotRising:
        return "the proportion of Y does not rise with the level, so no curve places a threshold";
    case Verdict::OutsideLevels: {
        // This verdict is set only after a fit that was kept. The comparison uses the unrounded
        // value, so 60.04 reads as level 60.0 lying above level 60.
        const double threshold = analysis.fit->parameters.threshold;
        return format("the fitted 50 %% point, level %.1f, lies %s level %s: the answers do not "
                      "place the threshold within the levels shown",
                      threshold, threshold < kLowestLevel ? "below" : "above",
                      (threshold < kLowestLevel ? lowest : highest).c_str());
    }
    }
    return {};
}

std::string report(const Analysis& analysis) {
    std::string out;
    int answered = 0;
    for (const LevelCount& c : analysis.counts) {
        answered += c.answered;
    }
    out += format("runs %d, answers counted %d, passed over %d\n\n", analysis.runs, answered,
                  analysis.passedOver);
    out += "level  answers    Y  proportion Y\n";
    for (std::size_t k = 0; k < kLevelCount; ++k) {
        const LevelCount& c = analysis.counts[k];
        // The widths 5, 7, 3 and 12, two spaces apart, match the heading and count on
        // two-character labels.
        out += format("   %s  %7d  %3d  ", label(k).c_str(), c.answered, c.yes);
        // A level without answers shows a dash instead of dividing by zero.
        out += c.answered > 0 ? format("%12.2f\n", static_cast<double>(c.yes) / c.answered)
                              : format("%12s\n", "-");
    }
    if (!analysis.fit) {
        return out;
    }

    const Fit& fit = *analysis.fit;
    const FitOptions& options = analysis.fitOptions;
    out += format("\nfit: %s, maximum likelihood, ", curveName(options.curve));
    out += options.fitLapse ? format("lapse rate fitted within 0 to %.2f\n", kMaxLapse)
                            : std::string("lapse rate fixed at 0\n");
    out += format("threshold (50 %% Y)   level %.1f", fit.parameters.threshold);
    if (analysis.bootstrap) {
        out += format("    95 %% CI %.1f to %.1f", analysis.bootstrap->threshold.lower,
                      analysis.bootstrap->threshold.upper);
    }
    // For a steepest fit the slope is only a lower bound, so it gets no interval below.
    out += format("\nslope at threshold   %s%.3f per unit of level",
                  fit.steepest ? "at least " : "", fit.slope);
    if (analysis.bootstrap && !fit.steepest) {
        out += format("    95 %% CI %.3f to %.3f", analysis.bootstrap->slope.lower,
                      analysis.bootstrap->slope.upper);
    }
    out += "\n";
    if (fit.steepest) {
        out += "                     (the answers rise more steeply than these levels can show)\n";
    }
    if (options.fitLapse) {
        out += format("lapse rate           %.3f\n", fit.parameters.lapse);
    }
    out += format("deviance             %.2f on %d degrees of freedom", fit.deviance,
                  fit.degreesOfFreedom);
    if (analysis.bootstrap) {
        // The observed data count as one more sample: 99 of 1999 at least as large give 100 / 2000
        // = 0.050, and p is never 0.
        out += format("    bootstrap p = %.3f", analysis.bootstrap->devianceP);
    }
    out += "\n";
    if (analysis.bootstrap) {
        // The cast makes the argument match %llu whatever integer type the seed has.
        out += format("bootstrap            parametric, %d samples, seed %llu\n",
                      analysis.bootstrapOptions.samples,
                      static_cast<unsigned long long>(analysis.bootstrapOptions.seed));
    }
    return out;
}

} // namespace tintmeter::threshold
