// The analysis the tool makes of the worked example's ten runs, parse to bootstrap, with 2,000
// bootstrap samples: the goal is well under a second. The fit alone and one bootstrap sample's
// fit with the lapse fitted are timed beside it, to show where the time goes.
#include "threshold/analysis.h"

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
