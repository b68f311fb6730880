#!/usr/bin/env bash
# Remakes docs/jspsych.md's pictures of the jsPsych plugin's host layout: a study served from the
# loopback in headless Chromium, full screen on a 1920 x 1080 screen at display scales 1.25 and
# 1.5 and on a 1366 x 768 one (refused, and reduced), each in device pixels and checked against
# the desktop's exported pictures before it is written. Builds the web faces and the stimulus
# tool first if they are missing.
# Usage: scripts/plugin_screenshots.sh [OUT_DIR]   (default docs/)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs}

[[ -f build-web/jspsych-tintmeter.js ]] || scripts/web.sh build-web
if [[ ! -x build/tintmeter-stimuli ]]; then
    [[ -f build/CMakeCache.txt ]] || cmake -S . -B build -G Ninja >/dev/null
    cmake --build build --target tintmeter-stimuli
fi
stimuli=$(mktemp -d)
trap 'rm -rf "$stimuli"' EXIT
build/tintmeter-stimuli export "$stimuli" >/dev/null
tests/web/npm_ci.sh tests/web build-web/node
TINTMETER_WEB_MODULES=$PWD/build-web/node node tests/web/plugin_screenshot.mjs \
    --page build-web/jspsych-tintmeter.js --stimuli "$stimuli" --out "$out"
