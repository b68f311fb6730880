#include "threshold/analysis.h"
#include "threshold/bootstrap.h"
#include "threshold/psychometric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tintmeter::threshold {
namespace {

// Parameters of a curve given by its threshold and its spread (the levels from 25 % to 75 %).
Parameters curveOf(Curve curve, double threshold, double spread, double lapse) {
    const double quartile = curve == Curve::Logistic ? std::log(3.0) : 0.6744897501960817;
    return {threshold, 2 * quartile / spread, lapse};
}

struct Observer {
    const char* name;
    Curve curve;
    bool fitLapse;
    double threshold;
    double spread;
    double lapse;
    std::uint64_t seed;
};

const Observer kObservers[] = {
    {"logistic", Curve::Logistic, false, 31, 10, 0, 11},
    {"logistic, low threshold", Curve::Logistic, false, 17.5, 14, 0, 12},
    {"cumulative normal", Curve::Normal, false, 38, 8, 0, 13},
    {"logistic with lapses", Curve::Logistic, true, 29, 12, 0.03, 14},
    {"cumulative normal with lapses", Curve::Normal, true, 42, 12, 0.02, 15},
};

TEST(Fit, TenRunsFromAKnownCurveHoldItsThresholdAndSlopeWithinTheirIntervals) {
    // Each curve sampled ten times over; a 95 % interval may miss now and then, but not often
    // (with a true 95 %, three misses in ten come about once in a hundred such tests). The
    // slope's interval holds the truth about 92 % of the time for curves as steep as these,
    // so it is allowed one miss more.
    constexpr int kDataSets = 10;
    for (const Observer& o : kObservers) {
        SCOPED_TRACE(o.name);
        const Parameters truth = curveOf(o.curve, o.threshold, o.spread, o.lapse);
        const double slope = slopeAtThreshold(o.curve, truth);
        const FitOptions options{o.curve, o.fitLapse};
        Generator generator(o.seed);
        int thresholdHeld = 0, slopeHeld = 0;
        for (int set = 0; set < kDataSets; ++set) {
            const Counts counts = simulate(everyLevel(10), o.curve, truth, generator);
            const Fit fit = fitPsychometric(counts, options);
            const Bootstrap b = bootstrap(counts, fit, options, {400, 1});
            thresholdHeld += b.threshold.lower <= o.threshold && o.threshold <= b.threshold.upper;
            slopeHeld += b.slope.lower <= slope && slope <= b.slope.upper;
            // The estimates lie inside their own intervals, which are not absurdly wide.
            EXPECT_LT(b.threshold.lower, fit.parameters.threshold);
            EXPECT_GT(b.threshold.upper, fit.parameters.threshold);
            EXPECT_LT(b.threshold.upper - b.threshold.lower, 15);
            EXPECT_LT(b.slope.lower, fit.slope);
            EXPECT_GT(b.slope.upper, fit.slope);
        }
        EXPECT_GE(thresholdHeld, kDataSets - 2);
        EXPECT_GE(slopeHeld, kDataSets - 3);
    }
}

TEST(Fit, ManyRunsFromAKnownCurveGiveItsParametersClosely) {
    for (const Observer& o : kObservers) {
        SCOPED_TRACE(o.name);
        const Parameters truth = curveOf(o.curve, o.threshold, o.spread, o.lapse);
        Generator generator(o.seed);
        const Counts counts = simulate(everyLevel(2000), o.curve, truth, generator);
        const Fit fit = fitPsychometric(counts, {o.curve, o.fitLapse});
        EXPECT_NEAR(fit.parameters.threshold, o.threshold, 0.3);
        EXPECT_NEAR(fit.slope / slopeAtThreshold(o.curve, truth), 1, 0.05);
        EXPECT_NEAR(fit.parameters.lapse, o.lapse, 0.006);
        EXPECT_EQ(fit.degreesOfFreedom, o.fitLapse ? 10 : 11);
        EXPECT_FALSE(fit.steepest);
        EXPECT_FALSE(fit.flattest);
    }
}

TEST(Fit, LogisticFitSolvesTheLikelihoodEquations) {
    // Without a lapse the logistic's maximum is where observed and fitted Y balance, in total
    // and weighted by level; a fitter stopping short or at a wrong point breaks both.
    const Counts counts = [] {
        Counts c = everyLevel(10);
        const int yes[] = {0, 1, 0, 1, 2, 4, 3, 7, 8, 9, 10, 9, 10};
        for (std::size_t k = 0; k < kLevelCount; ++k) {
            c[k].yes = yes[k];
        }
        c[3].answered = 7; // some passed over
        return c;
    }();
    const Fit fit = fitPsychometric(counts, {});
    double balance = 0, weighted = 0;
    for (const LevelCount& c : counts) {
        const double residual =
            c.yes - c.answered * proportionYes(Curve::Logistic, fit.parameters, c.level);
        balance += residual;
        weighted += residual * c.level;
    }
    EXPECT_NEAR(balance, 0, 1e-6);
    EXPECT_NEAR(weighted, 0, 1e-4);
    EXPECT_EQ(fit.parameters.lapse, 0);
}

TEST(Fit, LapseStaysWithinItsBound) {
    // A fifth of the answers at random: far more than the bound allows.
    const Parameters truth{30, 0.3, 0.1};
    Generator generator(3);
    const Counts counts = simulate(everyLevel(200), Curve::Logistic, truth, generator);
    const Fit fit = fitPsychometric(counts, {Curve::Logistic, true});
    EXPECT_NEAR(fit.parameters.lapse, kMaxLapse, 1e-4);
    EXPECT_NEAR(fit.parameters.threshold, 30, 1);
    // Fixed at 0, the same answers flatten the curve instead.
    EXPECT_LT(fitPsychometric(counts, {}).slope, fit.slope);
}

TEST(Bootstrap, RepeatsForASeedAndVariesBetweenSeeds) {
    Generator generator(5);
    const Counts counts = simulate(everyLevel(10), Curve::Logistic, {30, 0.2, 0}, generator);
    const Fit fit = fitPsychometric(counts, {});
    const Bootstrap first = bootstrap(counts, fit, {}, {500, 7});
    const Bootstrap again = bootstrap(counts, fit, {}, {500, 7});
    const Bootstrap other = bootstrap(counts, fit, {}, {500, 8});
    EXPECT_EQ(first.threshold.lower, again.threshold.lower);
    EXPECT_EQ(first.threshold.upper, again.threshold.upper);
    EXPECT_EQ(first.slope.upper, again.slope.upper);
    EXPECT_EQ(first.devianceP, again.devianceP);
    EXPECT_NE(first.threshold.lower, other.threshold.lower);
}

TEST(Bootstrap, DevianceIsRarelySignificantForTheRightCurveAndAlwaysForAWrongOne) {
    // Answers from the curve that is fitted: p below 0.05 about one time in twenty.
    Generator generator(9);
    int significant = 0;
    for (int set = 0; set < 40; ++set) {
        const Counts good = simulate(everyLevel(20), Curve::Logistic, {30, 0.25, 0}, generator);
        const Fit fit = fitPsychometric(good, {});
        significant += bootstrap(good, fit, {}, {200, 1}).devianceP < 0.05 ? 1 : 0;
    }
    EXPECT_LE(significant, 6);

    // Y at the middle levels only: no rising curve comes near it.
    Counts bad = everyLevel(20);
    const int yes[] = {0, 0, 1, 2, 6, 12, 18, 19, 14, 8, 12, 19, 20};
    for (std::size_t k = 0; k < kLevelCount; ++k) {
        bad[k].yes = yes[k];
    }
    const Fit badFit = fitPsychometric(bad, {});
    EXPECT_GT(badFit.deviance, 3 * badFit.degreesOfFreedom);
    const Bootstrap b = bootstrap(bad, badFit, {}, {500, 1});
    EXPECT_LE(b.devianceP, 2.0 / 501); // at most the observed set itself reaches it
}

std::vector<threshold::Run> runsOf(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += '\n';
    }
    const ParsedRuns parsed = parseRuns(text);
    EXPECT_FALSE(parsed.error);
    return parsed.runs;
}

TEST(Analysis, SaysInWordsWhyAnswersPlaceNoThreshold) {
    struct Case {
        const char* name;
        std::vector<threshold::Run> runs;
        Verdict verdict;
        const char* words;
        bool fitted; // gives the fit it could make
    };
    const Case cases[] = {
        {"all passed over", runsOf({"-------------", "-------------"}), Verdict::NoAnswers,
         "every answer is passed over", false},
        {"all Y", runsOf({"YYYYYYYYYYYYY", "YYYYY-YYYYYYY"}), Verdict::AllYes,
         "every answer is Y: the threshold lies below level 00", false},
        {"all N", runsOf({"NNNNNNNNNNNNN", "NNNNNNNNN-NNN"}), Verdict::AllNo,
         "every answer is N: the threshold lies above level 60", false},
        {"one level only", runsOf({"------Y------", "------N------"}), Verdict::OneLevel,
         "only level 30 has answers", false},
        {"a step", runsOf({"NNNNN--YYYYYY", "NNNNNN-YYYYYY", "NNNNNN-YY-YYY"}), Verdict::Step,
         "from all N at level 25 to all Y at level 35", false},
        {"falling", runsOf({"YYYYYYNNNNNNN", "YYYYYNYNNNNNN", "YYYYYYYNNNNNN"}),
         Verdict::NotRising, "does not rise", false},
        {"flat", runsOf({"YNYNYNYNYNYNY", "NYNYNYNYNYNYN", "YNYNYNYNYNYNY"}), Verdict::NotRising,
         "does not rise", false},
        {"rising above 60",
         runsOf({"NNNNNNNNNNNNY", "NNNNNNNNNNNNN", "NNNNNNNNNNNYN", "NNNNNNNNNNNNN"}),
         Verdict::OutsideLevels, "the fitted 50 % point, level 6", true},
        {"falling below 00",
         runsOf({"YYYYYYYYYYYYY", "NYYYYYYYYYYYY", "YYYYYYYYYYYYY", "YNYYYYYYYYYYY"}),
         Verdict::OutsideLevels, "lies below level 00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Analysis analysis = analyse(c.runs, {}, {200, 1});
        EXPECT_EQ(analysis.verdict, c.verdict);
        EXPECT_NE(verdictText(analysis).find(c.words), std::string::npos) << verdictText(analysis);
        EXPECT_EQ(analysis.fit.has_value(), c.fitted);
        EXPECT_FALSE(analysis.bootstrap);
        // The table is there whatever the verdict.
        EXPECT_NE(report(analysis).find("   60  "), std::string::npos);
    }
}

TEST(Analysis, APlacedThresholdIsReportedWithItsIntervalsAndNoVerdict) {
    const Analysis analysis = analyse(runsOf({"NNNNNNYNYYYYY", "NNNN-NNYYYYYY", "NNNNNYNNYYYYY",
                                              "NNNNNNNYNYYYY", "NNNYNNNYYYYYY"}),
                                      {}, {300, 1});
    ASSERT_EQ(analysis.verdict, Verdict::Placed);
    EXPECT_TRUE(verdictText(analysis).empty());
    ASSERT_TRUE(analysis.bootstrap);
    EXPECT_EQ(analysis.runs, 5);
    EXPECT_EQ(analysis.passedOver, 1);
    const std::string text = report(analysis);
    EXPECT_NE(text.find("runs 5, answers counted 64, passed over 1"), std::string::npos) << text;
    EXPECT_NE(text.find("   20        4    0          0.00\n"), std::string::npos) << text;
    EXPECT_NE(text.find("   35        5    3          0.60\n"), std::string::npos) << text;
    EXPECT_NE(text.find("threshold (50 % Y)   level "), std::string::npos) << text;
    EXPECT_NE(text.find("95 % CI"), std::string::npos) << text;
    EXPECT_NE(text.find("bootstrap p = "), std::string::npos) << text;
    EXPECT_NE(text.find("parametric, 300 samples, seed 1"), std::string::npos) << text;
}

TEST(Analysis, ARiseSteeperThanTheLevelsIsPlacedButItsSlopeIsABound) {
    // All N below 30 and all Y above, mixed only at 30: the curve may be as steep as it likes.
    const Analysis analysis =
        analyse(runsOf({"NNNNNNYYYYYYY", "NNNNNNNYYYYYY", "NNNNNNYYYYYYY", "NNNNNNNYYYYYY"}), {},
                {200, 1});
    ASSERT_EQ(analysis.verdict, Verdict::Placed);
    EXPECT_TRUE(analysis.fit->steepest);
    EXPECT_NEAR(analysis.fit->parameters.threshold, 30, 0.5);
    EXPECT_NE(report(analysis).find("at least"), std::string::npos);
}

} // namespace
} // namespace tintmeter::threshold
