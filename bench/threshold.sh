#!/usr/bin/env bash
# Builds and runs the threshold tool's benchmark: the worked example's ten runs
# (docs/threshold_runs.txt) analysed with 2,000 bootstrap samples, logistic and cumulative
# normal with a fitted lapse.
# Usage: bench/threshold.sh [BUILD_DIR]   (needs libbenchmark-dev: scripts/deps.sh --test)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench/build.sh "$build" -- threshold_bench
"$build/bench/threshold/threshold_bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true
