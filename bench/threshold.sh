#!/usr/bin/env bash
# Builds and runs the threshold tool's benchmark: the worked example's ten runs
# (docs/threshold_runs.txt) analysed with 2,000 bootstrap samples, logistic and cumulative
# normal with a fitted lapse, a thousand observers of ten runs, one observer of a million runs;
# then the tool itself on a million runs, for its time and peak memory in a process of its own.
# Usage: bench/threshold.sh [BUILD_DIR]   (needs libbenchmark-dev: scripts/deps.sh --test)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench/build.sh "$build" -- threshold_bench threshold_peak_memory tintmeter-threshold
"$build/bench/threshold/threshold_bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true

# The worked example's ten runs 100,000 times over: 26 MB of plain lines, one observer.
million=$(mktemp)
trap 'rm -f "$million"' EXIT
awk '!/^#/ && NF { runs[n++] = $0 }
    END { for (i = 0; i < 100000; ++i) for (j = 0; j < n; ++j) print runs[j] }' \
    docs/threshold_runs.txt >"$million"
echo
echo "tintmeter-threshold --threads 1 on a million runs ($(wc -c <"$million") bytes), 2,000 samples:"
"$build/bench/threshold/threshold_peak_memory" "$build/tintmeter-threshold" --threads 1 \
    "$million" >/dev/null
