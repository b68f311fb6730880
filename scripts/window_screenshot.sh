#!/usr/bin/env bash
# Remakes docs/window.png, the README's picture of the window: the built program on a private
# X server after three runs, the last answered with a mix of Y and N.
#
# usage: scripts/window_screenshot.sh [BUILD_DIR]   (default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

scripts/deps.sh --test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target tintmeter grid_cells
mkdir -p docs
tests/grid/grid_screen.sh "$build/tintmeter" "$build/tests/grid/grid_cells" docs/window.png
