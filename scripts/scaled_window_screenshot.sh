#!/usr/bin/env bash
# Remakes docs/window_scale_1.5.png, docs/screens.md's picture of the window on a 1920 x 1080
# screen at display scale 1.5: the built program under a window manager on a private X server,
# checked by the same test that runs in CI for that screen.
#
# usage: scripts/scaled_window_screenshot.sh [BUILD_DIR]   (default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

scripts/deps.sh --test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target tintmeter_probed screen_match tintmeter-stimuli
stimuli=$(mktemp -d)
trap 'rm -rf "$stimuli"' EXIT
"$build/tintmeter-stimuli" export "$stimuli" >/dev/null
mkdir -p docs
tests/e2e/screens_test.sh 1920x1080 1.5 factor "$build/tests/e2e/tintmeter_probed" "$stimuli" \
    "$build/tests/e2e/screen_match" docs/window_scale_1.5.png
