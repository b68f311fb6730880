#!/usr/bin/env bash
# The benchmarks, in one command: builds what they need into their own build directory, then
# measures the experiment window against a bare Qt window showing one image (start-up,
# presentation, memory) on a virtual X server, the stimulus set's own memory, and how long the
# threshold tool's analysis takes (ten runs, a thousand observers, a million runs), with its
# peak memory on a million runs, and its mixed model beside lme4's glmer.
#
# Usage: bench/run.sh [ROUNDS]    (default 20; more rounds, steadier medians; 1 is the least)
# BENCH_BUILD_DIR names the build directory (default build-bench); one the test command made
# (build/, built with the same optimisation) keeps its tests and is only brought up to date.
# Exits 0 when every goal is met, 3 when everything ran but a goal was missed, and 1 when a
# benchmark could not be built or run.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-20}
build=${BENCH_BUILD_DIR:-build-bench}

scripts/deps.sh --test
# The same optimisation the program is built with by default; in a new directory no tests,
# which the benchmarks do not need.
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
[[ -f $build/CMakeCache.txt ]] || options+=(-DBUILD_TESTING=OFF)
bench/build.sh "$build" "${options[@]}" -- \
    window_bench baseline_window bench_driver stimuli_memory threshold_bench mixed_bench

# A display of our own, numbered by the server, so a desktop or another run is never disturbed.
display_file=$(mktemp)
# A runtime directory of its own too, as a desktop session gives its programs.
runtime_dir=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime_dir
# -noreset: without it the server starts itself afresh each time its last client leaves, and
# the next program measured would wait for that.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$display_file" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$display_file" "$runtime_dir"' EXIT
for _ in $(seq 100); do
    [[ -s $display_file ]] && break
    sleep 0.05
done
[[ -s $display_file ]] || { echo "bench/run.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$display_file")
export QT_QPA_PLATFORM=xcb # this X server, whatever the calling shell names

echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GB", $2 / 1048576}' /proc/meminfo); Qt $(pkg-config --modversion Qt6Core 2>/dev/null || echo 6); Xvfb $DISPLAY"
echo
# Every benchmark runs whatever the one before it gave; a failure outranks a missed goal.
status=0
result() {
    local code=$1
    if ((code == 3)); then
        ((status == 1)) || status=3
    elif ((code != 0)); then
        status=1
    fi
}
code=0
"$build/bench/window/bench_driver" "$build/bench/window/window_bench" \
    "$build/bench/window/baseline_window" "$rounds" || code=$?
result $code
echo
code=0
"$build/bench/stimuli/stimuli_memory" || code=$?
result $code
echo
code=0
bench/threshold.sh "$build" || code=$?
# Google Benchmark has no goal here: any failure is one.
((code == 0)) || result 1
echo
code=0
bench/threshold_mixed.sh "$build" || code=$?
result $code
exit $status
