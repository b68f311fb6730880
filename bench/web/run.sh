#!/usr/bin/env bash
# The browser edition's benchmark, run by hand: builds the page, the plugin and the stimulus
# tool if they are missing, installs puppeteer-core and jsPsych from tests/web's lock, exports
# the desktop's fourteen pictures for jsPsych's image plugin, and times the page, the plugin and
# that peer in one run, in headless Chromium (and with --browser firefox, Firefox). Usage:
#   bench/web/run.sh [--browser chromium|firefox] [--presentations N] [--opens N] [--scale S]
#                    [--subjects page,plugin,peer] [--throttle R]
# (defaults chromium, 1000 presentations, 20 opens, scale 1, all three, no throttling; R, Chromium
# only, runs the page's processor R times slower). docs/web.md gives the figures.
set -euo pipefail
cd "$(dirname "$0")/../.."

[[ -f build-web/tintmeter.html && -f build-web/jspsych-tintmeter.js ]] || scripts/web.sh build-web
if [[ ! -x build/tintmeter-stimuli ]]; then
    [[ -f build/CMakeCache.txt ]] || cmake -S . -B build -G Ninja >/dev/null
    cmake --build build --target tintmeter-stimuli
fi
stimuli=build-web/bench-stimuli
build/tintmeter-stimuli export "$stimuli" >/dev/null
modules=build-web/node
tests/web/npm_ci.sh tests/web "$modules"
TINTMETER_WEB_MODULES=$PWD/$modules node bench/web/bench.mjs --page build-web/tintmeter.html \
    --stimuli "$stimuli" "$@"
