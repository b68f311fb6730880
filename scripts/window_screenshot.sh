#!/usr/bin/env bash
# Remakes docs/window.png, the README's picture of the window: the built program on a private
# X server after three runs, the last answered with a mix of Y and N. Given a language, the
# window in that language instead, into docs/window_LANGUAGE.png.
#
# usage: scripts/window_screenshot.sh [BUILD_DIR [LANGUAGE]]   (default build/, Japanese)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
language=${2:-}

scripts/deps.sh --test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target tintmeter grid_cells
mkdir -p docs
tests/grid/grid_screen.sh "$build/tintmeter" "$build/tests/grid/grid_cells" \
    "docs/window${language:+_$language}.png" $language
