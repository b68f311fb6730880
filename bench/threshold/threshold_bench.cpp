// The analysis the tool makes of the worked example's ten runs, parse to bootstrap, with 2,000
// bootstrap samples: the goal is well under a second. The fit alone and one bootstrap sample's
// fit with the lapse fitted are timed beside it, to show where the time goes. Beside them a
// thousand observers of ten runs, and one observer of a million runs.
#include "threshold/analysis.h"
#include "threshold/group.h"
#include "threshold/run.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace threshold = tintmeter::threshold;

std::string tenRuns() {
    std::ifstream file(TINTMETER_TEN_RUNS);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void analyse(benchmark::State& state, threshold::FitOptions options) {
    const std::string text = tenRuns();
    for (auto _ : state) {
        const threshold::ParsedRuns parsed = threshold::parseRuns(text);
        // Not const: the library's newer releases deprecate DoNotOptimize on a const object,
        // whose value the compiler may assume unchanged and so still fold away.
        threshold::Analysis analysis = threshold::analyse(parsed.runs, options, {2000, 1});
        benchmark::DoNotOptimize(analysis.bootstrap);
        if (analysis.verdict != threshold::Verdict::Placed) {
            state.SkipWithError("the ten runs place no threshold");
        }
    }
}

void fitOnce(benchmark::State& state, threshold::FitOptions options) {
    const threshold::Counts counts = threshold::countAnswers(threshold::parseRuns(tenRuns()).runs);
    for (auto _ : state) {
        benchmark::DoNotOptimize(threshold::fitPsychometric(counts, options));
    }
}

// A thousand observers of ten runs each, thresholds spread about the class's, analysed as the
// tool does with two threads: every observer's fit and 2,000-sample bootstrap, the group's
// summary and the pooled fit. Drawn once, seeded, before the clock starts.
std::vector<threshold::Observer> thousandObservers() {
    threshold::Generator generator(1000);
    std::vector<threshold::Observer> observers(1000);
    for (std::size_t i = 0; i < observers.size(); ++i) {
        const double t = 20 + 25 * threshold::uniform(generator);
        const threshold::Parameters truth{t, 0.05 + 0.15 * threshold::uniform(generator), 0};
        observers[i].name = "o" + std::to_string(i);
        observers[i].runs.resize(10);
        for (threshold::Run& run : observers[i].runs) {
            for (std::size_t k = 0; k < threshold::kLevelCount; ++k) {
                const double p = threshold::proportionYes(threshold::Curve::Logistic, truth,
                                                          5.0 * static_cast<double>(k));
                run[k] = threshold::uniform(generator) < p ? threshold::Answer::Yes
                                                           : threshold::Answer::No;
            }
        }
    }
    return observers;
}

void thousand(benchmark::State& state) {
    const std::vector<threshold::Observer> observers = thousandObservers();
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        threshold::GroupAnalysis group = threshold::analyseGroup(observers, {}, {2000, 1}, threads);
        benchmark::DoNotOptimize(group.pooled);
        if (!group.pooled) {
            state.SkipWithError("no group");
        }
    }
}

// One observer of a million runs, as plain lines of a known curve's answers, drawn once before
// the clock starts: the tool's whole call on their text, reading, counting, the fit, its 2,000
// bootstrap samples and the report, on one thread. The time should grow with the runs no faster
// than reading them does; bench/threshold.sh measures the tool's peak memory on such a file.
std::string millionRuns() {
    threshold::Generator generator(1000000);
    const threshold::Parameters truth{32, 0.2, 0};
    std::string text;
    text.reserve(1000000 * (threshold::kLevelCount + 1));
    for (int run = 0; run < 1000000; ++run) {
        for (std::size_t k = 0; k < threshold::kLevelCount; ++k) {
            const double p = threshold::proportionYes(threshold::Curve::Logistic, truth,
                                                      5.0 * static_cast<double>(k));
            text += threshold::uniform(generator) < p ? 'Y' : 'N';
        }
        text += '\n';
    }
    return text;
}

void millionRunsOneObserver(benchmark::State& state) {
    const std::string text = millionRuns();
    const threshold::Source source{"million.txt", text};
    const threshold::Options options; // as the tool without options: 2,000 samples, seed 1
    for (auto _ : state) {
        threshold::Outcome outcome = threshold::run({&source, 1}, options, 1);
        benchmark::DoNotOptimize(outcome.output);
        if (outcome.status != 0) {
            state.SkipWithError("the million runs place no threshold");
        }
    }
}

BENCHMARK(millionRunsOneObserver)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(thousand)
    ->Arg(2)
    ->Unit(benchmark::kSecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(1); // some seconds each: one is told apart from the goal well enough

BENCHMARK_CAPTURE(analyse, ten_runs_2000_samples_logistic, threshold::FitOptions{})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(analyse, ten_runs_2000_samples_normal_with_lapse,
                  threshold::FitOptions{threshold::Curve::Normal, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fitOnce, logistic, threshold::FitOptions{})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(fitOnce, normal_with_lapse, threshold::FitOptions{threshold::Curve::Normal, true})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
