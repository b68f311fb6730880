// Planning a study: the same plan whatever the threads, widths that shrink as the design grows,
// and widths that the intervals of real analyses of studies that size bear out; the report's
// table and its pick of a design, and the plot's scales.
#include "threshold/plan.h"

#include "threshold/analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tintmeter::threshold {
namespace {

// A logistic rising from 25 % to 75 % over ten levels, as the coverage test's observers.
Fit observerFit(double lapse = 0) {
    Fit fit;
    fit.parameters = {33, 2 * std::log(3.0) / 10, lapse};
    fit.slope = slopeAtThreshold(Curve::Logistic, fit.parameters);
    return fit;
}

// A stated model to plan from, as a lab would take one from a class it has fitted.
MixedFit classFit(const MixedParameters& parameters) {
    MixedFit fit;
    fit.curve = Curve::Logistic;
    fit.parameters = parameters;
    return fit;
}

// Thresholds spread between observers by intercept sd / rate = 5 levels, well beyond what one
// observer's ten runs leave uncertain (some 1.5): more runs barely narrow the group's interval.
constexpr MixedParameters kSpreadClass{33, 0.2, 1.0, 0.02, 0.05};
// Spread by 1.5 levels: the observers' own noise counts as much, and more runs narrow it too.
constexpr MixedParameters kCloseClass{33, 0.2, 0.3, 0.01, 0.03};

void expectSamePlan(const Plan& a, const Plan& b) {
    ASSERT_EQ(a.cells.size(), b.cells.size());
    for (std::size_t i = 0; i < a.cells.size(); ++i) {
        SCOPED_TRACE(std::to_string(a.cells[i].observers) + " x " +
                     std::to_string(a.cells[i].runs));
        EXPECT_EQ(a.cells[i].unplaced, b.cells[i].unplaced);
        ASSERT_EQ(a.cells[i].width.has_value(), b.cells[i].width.has_value());
        if (a.cells[i].width) {
            EXPECT_EQ(*a.cells[i].width, *b.cells[i].width); // exactly, not nearly
        }
    }
    EXPECT_EQ(planReport(a), planReport(b));
}

TEST(PlanRepeats, TheSameSeedGivesTheSamePlanOnOneThreadOrTwo) {
    const Plan observerOne = planObserver(observerFit(), {}, {40, 7, 1});
    const Plan observerTwo = planObserver(observerFit(), {}, {40, 7, 2});
    expectSamePlan(observerOne, observerTwo);
    const MixedFit fit = classFit(kCloseClass);
    const PlanOptions one{12, 7, 1, {4, 8}, {6, 12}};
    PlanOptions two = one;
    two.threads = 2;
    expectSamePlan(planClass(fit, one), planClass(fit, two));

    // And the seed matters: another draws other studies.
    const Plan otherSeed = planObserver(observerFit(), {}, {40, 8, 2});
    EXPECT_NE(planReport(otherSeed), planReport(observerOne));
    int moved = 0;
    for (std::size_t i = 0; i < otherSeed.cells.size(); ++i) {
        moved += otherSeed.cells[i].width != observerOne.cells[i].width ? 1 : 0;
    }
    EXPECT_EQ(moved, static_cast<int>(otherSeed.cells.size()));
}

TEST(PlanRepeats, ADesignsFigureIsTheSameInAnyGrid) {
    const Plan alone = planObserver(observerFit(), {}, {30, 3, 1, {10}});
    const Plan among = planObserver(observerFit(), {}, {30, 3, 2, {5, 10, 20}});
    ASSERT_EQ(alone.cells.size(), 1u);
    ASSERT_TRUE(alone.cells[0].width);
    EXPECT_EQ(among.cell(0, 1).runs, 10);
    EXPECT_EQ(among.cell(0, 1).width, alone.cells[0].width);
    EXPECT_EQ(among.cell(0, 1).unplaced, alone.cells[0].unplaced);
}

TEST(PlanGrid, DefaultsAndDesignsTooSmallToFit) {
    const Plan observer = planObserver(observerFit(), {}, {3, 1, 1});
    EXPECT_EQ(observer.observers, std::vector<int>{1});
    EXPECT_EQ(observer.runs, kObserverPlanRuns);
    EXPECT_EQ(observer.cells.size(), kObserverPlanRuns.size());

    // One observer is no class and no run is no study: such designs are given no width, and
    // the rest of the grid is planned as ever.
    const Plan small = planClass(classFit(kCloseClass), {6, 1, 2, {0, 6}, {1, 6}});
    ASSERT_EQ(small.cells.size(), 4u);
    const std::vector<std::tuple<std::size_t, std::size_t, bool>> cells = {
        {0, 0, false}, {0, 1, false}, {1, 0, false}, {1, 1, true}};
    for (const auto& [row, column, possible] : cells) {
        const PlanCell& cell = small.cell(row, column);
        SCOPED_TRACE(std::to_string(cell.observers) + " x " + std::to_string(cell.runs));
        EXPECT_EQ(cell.studies, possible ? 6 : 0);
        EXPECT_EQ(cell.width.has_value(), possible);
    }
}

TEST(PlanWidths, ShrinkAsAnObserverRunsMore) {
    const Plan plan = planObserver(observerFit(), {}, {100, 1, 2});
    for (std::size_t c = 0; c < plan.runs.size(); ++c) {
        ASSERT_TRUE(plan.cell(0, c).width) << plan.runs[c] << " runs";
    }
    // Twice the runs should take the width to 1/sqrt(2) of itself, 0.71; each width is good to
    // some 10 % from 100 studies, so the ratio is given up to 0.9.
    for (std::size_t c = 1; c < plan.runs.size(); ++c) {
        EXPECT_LT(*plan.cell(0, c).width, 0.9 * *plan.cell(0, c - 1).width)
            << planReport(plan);
    }
    // From 5 to 80 runs a sixteenth of the variance: a quarter of the width.
    EXPECT_NEAR(*plan.cell(0, 4).width / *plan.cell(0, 0).width, 0.25, 0.08) << planReport(plan);
    EXPECT_EQ(plan.cell(0, 4).unplaced, 0);
}

TEST(PlanWidths, ShrinkAsAClassGrowsAndItsObserversRunMore) {
    const Plan plan = planClass(classFit(kCloseClass), {50, 1, 2, {4, 16}, {8, 32}});
    for (const PlanCell& cell : plan.cells) {
        ASSERT_TRUE(cell.width) << cell.observers << " x " << cell.runs;
    }
    const double fewest = *plan.cell(0, 0).width;
    // Four times the observers halve the width; four times the runs narrow it to some 0.7 of
    // itself for this class, whose thresholds differ about as much as one observer's noise.
    EXPECT_LT(*plan.cell(1, 0).width, 0.7 * fewest) << planReport(plan);
    EXPECT_LT(*plan.cell(1, 1).width, 0.7 * *plan.cell(0, 1).width) << planReport(plan);
    EXPECT_LT(*plan.cell(0, 1).width, 0.9 * fewest) << planReport(plan);
    EXPECT_LT(*plan.cell(1, 1).width, 0.9 * *plan.cell(1, 0).width) << planReport(plan);
}

TEST(PlanWidths, RunsBarelyHelpAClassWhoseObserversDiffer) {
    // Thresholds 5 levels apart between observers: the group's width rests on the number of
    // observers. It halves with four times as many, and four times the runs leave it within
    // simulation noise of where it was.
    const Plan plan = planClass(classFit(kSpreadClass), {50, 1, 2, {5, 20}, {8, 32}});
    for (const PlanCell& cell : plan.cells) {
        ASSERT_TRUE(cell.width) << cell.observers << " x " << cell.runs;
    }
    EXPECT_NEAR(*plan.cell(1, 0).width / *plan.cell(0, 0).width, 0.5, 0.15) << planReport(plan);
    EXPECT_NEAR(*plan.cell(0, 1).width / *plan.cell(0, 0).width, 1.0, 0.25) << planReport(plan);
    EXPECT_NEAR(*plan.cell(1, 1).width / *plan.cell(1, 0).width, 1.0, 0.25) << planReport(plan);
}

// A study's runs from its counts: which run gave which answer does not enter the fit.
std::vector<Run> runsOf(const Counts& counts, int runs) {
    std::vector<Run> out(static_cast<std::size_t>(runs));
    for (std::size_t k = 0; k < kLevelCount; ++k) {
        for (int r = 0; r < runs; ++r) {
            out[static_cast<std::size_t>(r)][k] = r < counts[k].yes ? Answer::Yes : Answer::No;
        }
    }
    return out;
}

// The check by simulation: studies of a design analysed as a lab would analyse them, their
// intervals' mean width against the plan's for that design. The intervals come out some 8 %
// wider than the plan, as intervals each study estimates from its own answers do; a width of
// the wrong spread (the studies' mean's standard error, a 90 % range, a design simulated with
// other runs or other observers) misses by more than the 25 % allowed.
TEST(PlanCheckedBySimulation, AnObserversBootstrapIntervalsAreAsWideAsPlanned) {
    constexpr int kRuns = 10, kStudies = 40;
    const Fit truth = observerFit();
    const Plan plan = planObserver(truth, {}, {200, 1, 2, {kRuns}});
    ASSERT_TRUE(plan.cells[0].width);
    Generator generator(2024);
    double sum = 0;
    int placed = 0;
    for (int s = 0; s < kStudies; ++s) {
        const Counts counts = simulate(everyLevel(kRuns), Curve::Logistic, truth.parameters,
                                       generator);
        const Analysis analysis =
            analyse(runsOf(counts, kRuns), {}, {200, static_cast<std::uint64_t>(s + 1)});
        if (analysis.bootstrap) {
            sum += analysis.bootstrap->threshold.upper - analysis.bootstrap->threshold.lower;
            ++placed;
        }
    }
    ASSERT_GE(placed, kStudies - 2);
    EXPECT_NEAR(sum / placed, *plan.cells[0].width, 0.25 * *plan.cells[0].width)
        << "bootstrap intervals " << sum / placed << " wide, planned " << *plan.cells[0].width;
}

TEST(PlanCheckedBySimulation, AClassesProfileIntervalsAreAsWideAsPlanned) {
    constexpr int kObservers = 20, kRuns = 10, kStudies = 20;
    const Plan plan = planClass(classFit(kSpreadClass), {100, 1, 2, {kRuns}, {kObservers}});
    ASSERT_TRUE(plan.cells[0].width);
    const std::vector<ObserverCounts> designs(kObservers, everyLevel(kRuns));
    Generator generator(2024);
    double sum = 0;
    int placed = 0;
    for (int s = 0; s < kStudies; ++s) {
        const std::vector<ObserverCounts> answers =
            simulateClass(designs, Curve::Logistic, kSpreadClass, generator);
        const MixedFit fit = fitMixed(answers, {Curve::Logistic, true, 2});
        if (fit.threshold) {
            sum += fit.threshold->upper - fit.threshold->lower;
            ++placed;
        }
    }
    ASSERT_GE(placed, kStudies - 1);
    EXPECT_NEAR(sum / placed, *plan.cells[0].width, 0.25 * *plan.cells[0].width)
        << "profile intervals " << sum / placed << " wide, planned " << *plan.cells[0].width;
}

// A class plan as planClass would leave it, its figures chosen to show the table's layout.
Plan handMadeClassPlan() {
    Plan plan;
    plan.kind = PlanKind::Class;
    plan.group = {33.4, 0.19, 0.95, 0.012, 0.03};
    plan.slope = 0.0475;
    plan.interceptSd = 0.95;
    plan.rateSd = 0.0323;
    plan.correlation = 0.37;
    plan.studies = 100;
    plan.seed = 5;
    plan.observers = {10, 20};
    plan.runs = {5, 10, 100};
    plan.cells = {{10, 5, 100, 3, 12.34}, {10, 10, 100, 60, std::nullopt}, {10, 100, 100, 8, 9.96},
                  {20, 5, 100, 0, 8.05},  {20, 10, 100, 0, 3.95},           {20, 100, 100, 0, 3.5}};
    return plan;
}

TEST(PlanReport, ATableOfWidthsWithTheSharesThatPlacedNone) {
    EXPECT_EQ(planReport(handMadeClassPlan()),
              "plan: 100 simulated studies of each design, seed 5, from the fitted mixed model: "
              "logistic, threshold 33.4, slope 0.048, between observers intercept sd 0.950 logits "
              "at level 30, rate sd 0.0323 per level, correlation 0.37\n"
              "width: of the 95 % interval of the group's threshold, in levels, expected as 2 x "
              "1.96 standard deviations of the studies' estimates; every run answers each level "
              "once\n"
              "\n"
              "           runs per observer\n"
              "observers      5           10           100\n"
              "       10   12.3 (3 %)      - (60 %)   10.0 (8 %)\n"
              "       20    8.1          4.0           3.5\n"
              "(n %): the share of the design's studies that placed no threshold, left out of its "
              "width; -: half of them or more\n"
              "\n"
              "within 4 levels (+/- 2): 20 observers x 10 runs each (200 runs in all), the "
              "smallest design in the table that gets there\n");
}

TEST(PlanReport, NamesTheSmallestDesignWithinFourLevels) {
    struct Case {
        const char* what;
        std::vector<PlanCell> cells; // of observers {10, 20, 40} x runs {5, 10, 20}
        const char* line;
    };
    const auto grid = [](std::vector<double> widths, std::vector<int> unplaced = {}) {
        std::vector<PlanCell> cells;
        for (std::size_t i = 0; i < 9; ++i) {
            const int observers = std::vector{10, 20, 40}[i / 3];
            const int runs = std::vector{5, 10, 20}[i % 3];
            const int none = unplaced.empty() ? 0 : unplaced[i];
            cells.push_back({observers, runs, 100, none,
                             widths[i] > 0 ? std::optional(widths[i]) : std::nullopt});
        }
        return cells;
    };
    const std::vector<Case> cases = {
        {"of 200 runs in all either way, the one with fewer observers",
         grid({9, 8, 7, 6, 4.0, 3.8, 3.9, 3.5, 3.2}),
         "within 4 levels (+/- 2): 20 observers x 10 runs each (200 runs in all)"},
        {"the smallest in all, not the first met row by row",
         grid({9, 8, 7, 6, 5, 3.9, 3.9, 3.5, 3.2}),
         "within 4 levels (+/- 2): 40 observers x 5 runs each (200 runs in all)"},
        {"too many of its studies without a threshold: the next, of 400 runs either way",
         grid({9, 8, 7, 6, 5, 3.9, 3.9, 3.5, 3.2}, {0, 0, 0, 0, 0, 0, 6, 0, 0}),
         "within 4 levels (+/- 2): 20 observers x 20 runs each (400 runs in all)"},
        {"as many without as allowed", grid({9, 8, 7, 6, 5, 3.9, 3.9, 3.5, 3.2},
                                            {0, 0, 0, 0, 0, 0, 5, 0, 0}),
         "within 4 levels (+/- 2): 40 observers x 5 runs each (200 runs in all)"},
        {"none", grid({9, 8, 7, 6, 5.5, 5, 4.8, 0, 4.1}),
         "within 4 levels (+/- 2): no design in the table gets there; the narrowest, 40 "
         "observers x 20 runs each (800 runs in all), gives 4.1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plan plan = handMadeClassPlan();
        plan.observers = {10, 20, 40};
        plan.runs = {5, 10, 20};
        plan.cells = c.cells;
        const std::string text = planReport(plan);
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
    }
}

TEST(PlanReport, SaysWhatAnObserversPlanWasSimulatedFrom) {
    const Plan fixed = planObserver(observerFit(0.03), {}, {20, 9, 1, {10, 40}});
    const std::string text = planReport(fixed);
    // Not fitting the lapse, the fit's 0.03 is no part of the curve it had.
    EXPECT_EQ(fixed.observer.lapse, 0);
    EXPECT_EQ(text.substr(0, text.find('\n') + 1),
              "plan: 20 simulated studies of each design, seed 9, from the fitted curve: "
              "logistic, threshold 33.0, slope 0.055, lapse rate fixed at 0\n");
    EXPECT_NE(text.find("of the 95 % interval of the observer's threshold"), std::string::npos);
    EXPECT_NE(text.find("observers     10     40\n        1  "), std::string::npos) << text;

    const Plan fitted = planObserver(observerFit(0.03), {Curve::Logistic, true}, {20, 9, 1, {10}});
    EXPECT_EQ(fitted.observer.lapse, 0.03);
    EXPECT_NE(planReport(fitted).find("lapse rate 0.030, fitted again in each study\n"),
              std::string::npos);
    // Its slope, too, is the lapsing curve's.
    EXPECT_LT(fitted.slope, fixed.slope);
}

TEST(PlanPlot, WidthsOnALinearScaleAgainstRunsOnALogarithmicOne) {
    const Plan plan = handMadeClassPlan();
    const plot::Figure figure = plot::layOutPlan(plan);
    EXPECT_EQ(figure.width, plot::kWidth);
    EXPECT_EQ(figure.height, plot::kHeight);
    // Row 10 is broken where 10 runs have no width, leaving a single point on either side: no
    // line of it; row 20 is one line of three points.
    ASSERT_EQ(figure.curves.size(), 1u);
    const auto& points = figure.curves[0].points;
    ASSERT_EQ(points.size(), 3u);
    // Runs 5, 10 and 100: 10 is log(2) from 5 and 100 log(10) from 10.
    EXPECT_NEAR((points[1].first - points[0].first) / (points[2].first - points[1].first),
                std::log(2.0) / std::log(10.0), 1e-9);
    // Width down the page, in proportion: 8.05, 3.95, 3.5.
    const double perLevel = (points[0].second - points[1].second) / (8.05 - 3.95);
    EXPECT_LT(perLevel, 0);
    EXPECT_NEAR(points[2].second - points[1].second, perLevel * (3.5 - 3.95), 1e-9);
    // The target dashed across at 4 levels on the same scale.
    const auto dashed = std::find_if(figure.lines.begin(), figure.lines.end(),
                                     [](const plot::Line& l) { return l.dashed; });
    ASSERT_NE(dashed, figure.lines.end());
    EXPECT_NEAR(dashed->y1, points[1].second + perLevel * (4 - 3.95), 1e-9);
    EXPECT_EQ(dashed->y1, dashed->y2);
    // Every cell with a width a point, the one that too many studies left without a threshold
    // open; each row labelled at its last point.
    EXPECT_EQ(figure.discs.size(), 5u);
    const auto hasText = [&](const std::string& text) {
        return std::any_of(figure.texts.begin(), figure.texts.end(),
                           [&](const plot::Text& t) { return t.text.find(text) == 0; });
    };
    EXPECT_TRUE(hasText("10 observers"));
    EXPECT_TRUE(hasText("20 observers"));
    EXPECT_TRUE(hasText("expected width of the 95 % CI of the group's threshold"));
    for (const plot::Text& t : figure.texts) {
        EXPECT_GE(t.x, 0);
        EXPECT_LE(t.x, plot::kWidth);
        EXPECT_GE(t.y, 0);
        EXPECT_LE(t.y, plot::kHeight);
    }
    EXPECT_NE(plot::toSvg(figure).find("stroke-dasharray"), std::string::npos);
}

TEST(PlanPlot, LabelsOfLinesEndingTogetherAreMovedApartWithinTheFigure) {
    // Six lines ending together mid-plot, and at its foot, where moving their labels down apart
    // would take the last off the figure.
    for (const double end : {5.0, 0.1}) {
        SCOPED_TRACE(end);
        Plan plan = handMadeClassPlan();
        plan.observers = {10, 20, 40, 80, 160, 320};
        plan.runs = {5, 10};
        plan.cells.clear();
        for (int observers : plan.observers) {
            plan.cells.push_back({observers, 5, 100, 0, 40.0 / observers});
            plan.cells.push_back({observers, 10, 100, 0, end + observers / 1e4});
        }
        const plot::Figure figure = plot::layOutPlan(plan);
        std::vector<double> ys;
        for (const plot::Text& t : figure.texts) {
            if (t.text.find(" observers") != std::string::npos || t.text == "+/- 2 levels") {
                ys.push_back(t.y);
            }
        }
        ASSERT_EQ(ys.size(), 7u);
        std::sort(ys.begin(), ys.end());
        for (std::size_t i = 1; i < ys.size(); ++i) {
            EXPECT_GE(ys[i] - ys[i - 1], 13);
        }
        EXPECT_LE(ys.back(), plot::kHeight - 40); // above the axis's title
    }
}

} // namespace
} // namespace tintmeter::threshold
