// Many observers: each fitted exactly as alone, those without a threshold named and left out,
// the group's figures, and the table.
#include "threshold/group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tintmeter::threshold {
namespace {

// Runs drawn from a logistic of the given threshold rising over ten levels.
std::vector<Run> drawRuns(double threshold, int runs, Generator& generator) {
    // The logistic passes 25 % and 75 % at ln 3 / rate either side of the threshold, so a rate of
    // 2 ln 3 / 10 = 0.22 puts them 5 levels below and 5 above it.
    const Parameters truth{threshold, 2 * std::log(3.0) / 10, 0};
    std::vector<Run> drawn(static_cast<std::size_t>(runs));
    for (Run& run : drawn) {
        for (std::size_t k = 0; k < kLevelCount; ++k) {
            // Index k stands for level 5k, so the thirteen answers of a run cover levels 0 to 60.
            const double p = proportionYes(Curve::Logistic, truth, 5.0 * static_cast<double>(k));
            // Each answer takes one draw from the caller's generator, so observers drawn one after
            // another differ, and changing the number of runs changes the answers of those drawn
            // later.
            run[k] = uniform(generator) < p ? Answer::Yes : Answer::No;
        }
    }
    return drawn;
}

// Nine observers in a fixed order that the tests index by: p0, p1, allyes, p2 to p6, allno. The p
// observers have thresholds 22, 25 and so on up to 40, and the seed is fixed, so every call gives
// the same class.
std::vector<Observer> aClass() {
    Generator generator(39);
    std::vector<Observer> observers;
    for (int i = 0; i < 7; ++i) {
        observers.push_back({"p" + std::to_string(i), drawRuns(22 + 3 * i, 10, generator)});
    }
    constexpr Answer Y = Answer::Yes, N = Answer::No;
    // Placed among the others rather than at the end, so that leaving an observer out must not
    // shift the results of those after it.
    observers.insert(observers.begin() + 2, Observer{"allyes", {threshold::Run{Y, Y, Y, Y, Y, Y, Y, Y, Y,
                                                                     Y, Y, Y, Y}}});
    observers.push_back({"allno", {threshold::Run{N, N, N, N, N, N, N, N, N, N, N, N, N}}});
    return observers;
}

TEST(AnalyseGroup, FitsEachObserverAsAloneAndNamesThoseLeftOut) {
    const std::vector<Observer> observers = aClass();
    const FitOptions fit{Curve::Logistic, true};
    const BootstrapOptions bootstrap{300, 5};
    // The two calls differ in their last argument alone, and their reports must match to the
    // character.
    const GroupAnalysis two = analyseGroup(observers, fit, bootstrap, 2);
    const GroupAnalysis one = analyseGroup(observers, fit, bootstrap, 1);
    ASSERT_EQ(two.observers.size(), observers.size());
    for (std::size_t i = 0; i < observers.size(); ++i) {
        SCOPED_TRACE(observers[i].name);
        EXPECT_EQ(two.observers[i].name, observers[i].name);
        // The whole report is compared, so verdict, estimates and intervals must all agree as
        // printed. The lone analysis gets the same bootstrap options, so an observer's samples may
        // not depend on who was analysed before.
        EXPECT_EQ(report(two.observers[i].analysis), report(analyse(observers[i].runs, fit,
                                                                    bootstrap)));
    }
    const std::string text = groupReport(two);
    EXPECT_EQ(text, groupReport(one));
    // The heading and the first name are matched as one string, so allyes must come directly under
    // it, in the order of the class. The shorter allno gets one more space, which lines the
    // reasons up.
    EXPECT_NE(text.find("left out of the group (2):\n"
                        "  allyes    every answer is Y: the threshold lies below level 00"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  allno     every answer is N: the threshold lies above level 60"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("group: 7 observers (2 left out)\n"), std::string::npos) << text;
    ASSERT_TRUE(two.summary);
    EXPECT_EQ(two.summary->observers, 7);
}

TEST(AnalyseGroup, NoObserverPlacedIsNoGroup) {
    std::vector<Observer> observers = aClass();
    // Dropping p0 and p1 brings allyes to the front; the next erase then removes all between the
    // first and the last.
    observers.erase(observers.begin(), observers.begin() + 2);
    observers.erase(observers.begin() + 1, observers.end() - 1); // allyes and allno
    const GroupAnalysis group = analyseGroup(observers, {}, {200, 1}, 2);
    EXPECT_FALSE(group.summary);
    EXPECT_FALSE(group.pooled);
    EXPECT_NE(groupReport(group).find("no observer's answers place a threshold"),
              std::string::npos);
}

TEST(Summarise, GivesTheMedianBetweenOrderStatisticsAndTheMeanByBootstrap) {
    // Ten thresholds: the 2nd and 9th hold the median with 97.9 %, the 3rd and 8th only 89 %.
    const Summary ten = summarise({5, 1, 4, 8, 2, 10, 3, 7, 9, 6}, {2000, 1});
    EXPECT_DOUBLE_EQ(ten.median, 5.5);
    ASSERT_TRUE(ten.medianInterval);
    // The values are given unsorted, so these bounds are right only if they are picked by rank.
    EXPECT_EQ(ten.medianInterval->lower, 2);
    EXPECT_EQ(ten.medianInterval->upper, 9);
    EXPECT_DOUBLE_EQ(ten.mean, 5.5);
    // The divisor is n - 1: the squared deviations sum to 82.5, and the root of 82.5 / 9 is
    // 3.02765.
    EXPECT_NEAR(ten.standardDeviation, 3.02765, 1e-5);
    // Quartiles interpolate between ranks: a quarter of the way along the nine gaps is 2.25 gaps
    // above the lowest value, 1 + 2.25 = 3.25.
    EXPECT_DOUBLE_EQ(ten.lowerQuartile, 3.25);
    EXPECT_DOUBLE_EQ(ten.upperQuartile, 7.75);
    // The mean's standard error is 0.96: a percentile interval about 1.9 either side.
    EXPECT_NEAR(ten.meanInterval.lower, 5.5 - 1.85, 0.25);
    EXPECT_NEAR(ten.meanInterval.upper, 5.5 + 1.85, 0.25);
    // Five: even the extremes hold the median only 93.75 % of the time.
    EXPECT_FALSE(summarise({1, 2, 3, 4, 5}, {200, 1}).medianInterval);
    // Past a thousand observers the binomial coefficients pass what a double holds: the
    // interval is still the 1.96 standard errors of the count either side of the middle.
    std::vector<double> many(1500);
    // Each value equals its rank, so the interval's ends can be read as ranks: about 38 either
    // side of 750.5.
    std::iota(many.begin(), many.end(), 1.0);
    const Summary large = summarise(many, {200, 1});
    ASSERT_TRUE(large.medianInterval);
    EXPECT_NEAR(large.medianInterval->lower, 750.5 - 1.96 * std::sqrt(1500.0) / 2, 2);
    EXPECT_NEAR(large.medianInterval->upper, 750.5 + 1.96 * std::sqrt(1500.0) / 2, 2);
    // Six is the fewest that has an interval: the extremes miss the median with probability 2 /
    // 64, which leaves 96.9 %.
    const Summary six = summarise({1, 2, 3, 4, 5, 6}, {200, 1});
    ASSERT_TRUE(six.medianInterval);
    EXPECT_EQ(six.medianInterval->lower, 1);
    EXPECT_EQ(six.medianInterval->upper, 6);
}

TEST(Table, HasOneRowPerObserverWithNothingWhereThereIsNoFit) {
    std::vector<Observer> observers = aClass();
    // A comma and quotes in one name exercise the escaping of both formats: CSV doubles the quotes
    // and JSON puts a backslash before them.
    observers[0].name = "Smith, \"Jo\"";
    const GroupAnalysis group = analyseGroup(observers, {}, {200, 1}, 2);
    const std::string csv = table(group.observers, TableFormat::Csv);
    EXPECT_TRUE(csv.starts_with("observer,runs,answers,passed_over,threshold,threshold_lower,"
                                "threshold_upper,slope,slope_lower,slope_upper,lapse,deviance,"
                                "df,deviance_p,included,reason,mixed_threshold,"
                                "mixed_threshold_lower,mixed_threshold_upper,mixed_slope,"
                                "mixed_slope_lower,mixed_slope_upper,mixed_distance,"
                                "mixed_poor_fit\n\"Smith, \"\"Jo\"\"\",10,130,0,"))
        << csv;
    // The ten fields from threshold to deviance_p are empty without a fit, and so are the last
    // eight, as no mixed model is passed to the table. The reason holds a comma and is therefore
    // quoted.
    EXPECT_NE(csv.find("\nallyes,1,13,0,,,,,,,,,,,FALSE,\"every answer is Y: the threshold lies "
                       "below level 00, outside the levels shown\",,,,,,,,\n"),
              std::string::npos)
        << csv;
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 9);
    const std::string json = table(group.observers, TableFormat::Json);
    EXPECT_TRUE(json.starts_with("[\n  {\"observer\": \"Smith, \\\"Jo\\\"\", \"runs\": 10, "))
        << json;
    EXPECT_NE(json.find("{\"observer\": \"allno\", \"runs\": 1, \"answers\": 13, "
                        "\"passed_over\": 0, \"threshold\": null, "),
              std::string::npos)
        << json;
    EXPECT_TRUE(json.ends_with("\"included\": false, \"reason\": \"every answer is N: the "
                               "threshold lies above level 60, outside the levels shown\", "
                               "\"mixed_threshold\": null, \"mixed_threshold_lower\": null, "
                               "\"mixed_threshold_upper\": null, \"mixed_slope\": null, "
                               "\"mixed_slope_lower\": null, \"mixed_slope_upper\": null, "
                               "\"mixed_distance\": null, \"mixed_poor_fit\": null}\n]\n"))
        << json;

    // With the mixed model, every observer who answered has an estimate given the group, those
    // left out of the summary too: the one who answered Y throughout lies below the rest.
    const GroupAnalysis mixed = analyseGroup(observers, {}, {200, 1}, 2, GroupModel::Mixed);
    ASSERT_TRUE(mixed.mixed);
    const std::string withModel = table(mixed.observers, TableFormat::Csv, mixed.mixed);
    std::vector<std::vector<std::string>> rows;
    std::size_t start = withModel.find('\n') + 1;
    for (std::size_t end; (end = withModel.find('\n', start)) != std::string::npos;
         start = end + 1) {
        const std::string line = withModel.substr(start, end - start);
        // The reason is the one quoted field with commas: the mixed model's columns follow it.
        const std::size_t tail = line.rfind('"') == std::string::npos ? 0 : line.rfind('"') + 1;
        std::vector<std::string> fields;
        // The bound includes the line's size so that an empty last field is kept; a missing comma
        // counts as the end of the line.
        for (std::size_t at = tail, next; at <= line.size(); at = next + 1) {
            next = std::min(line.find(',', at), line.size());
            fields.push_back(line.substr(at, next - at));
        }
        // The mixed columns are the last eight: index 0 is mixed_threshold and 7 is
        // mixed_poor_fit.
        rows.push_back(std::vector<std::string>(fields.end() - 8, fields.end()));
    }
    // Fatal on a mismatch, because rows up to index 8 are read below.
    ASSERT_EQ(rows.size(), 9u);
    for (const auto& row : rows) {
        EXPECT_FALSE(row[0].empty()) << "every observer answered, so every one has an estimate";
        EXPECT_TRUE(row[7] == "TRUE" || row[7] == "FALSE") << row[7];
    }
    EXPECT_LT(std::stod(rows[2][0]), std::stod(rows[1][0])) << "allyes below p1";
    // p6 was drawn with the highest threshold, 40, so an observer who answered N throughout should
    // lie above even that one.
    EXPECT_GT(std::stod(rows[8][0]), std::stod(rows[7][0])) << "allno above p6";
}

} // namespace
} // namespace tintmeter::threshold
