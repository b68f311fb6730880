#!/usr/bin/env bash
# Builds and runs the stimulus set's memory benchmark: resident memory before and after every
# image is shown, against the set's own 30.9 MB. Usage: bench/stimuli_memory.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench/build.sh "$build" -- stimuli_memory
"$build/bench/stimuli/stimuli_memory"
