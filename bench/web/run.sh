#!/usr/bin/env bash
# The browser edition's benchmark, run by hand: builds the page, the plugin and the stimulus
# tool if they are missing, installs puppeteer-core and jsPsych from tests/web's lock, exports
# the desktop's fourteen pictures for jsPsych's image plugin, and times the page, the plugin and
# that peer in one run, in headless Chromium (and with --browser firefox, Firefox). Usage:
#   bench/web/run.sh [--browser chromium|firefox] [--presentations N] [--opens N] [--scale S]
#                    [--subjects page,plugin,plugin-window,peer] [--throttle R] [--web DIR]
# (defaults chromium, 1000 presentations, 20 opens, scale 1, page,plugin,peer, no throttling;
# plugin is the plugin in its default layout, the host's, plugin-window the same asked for the
# window's; R, Chromium only, runs the page's processor R times slower; DIR, the page and the
# plugin as `scripts/web.sh DIR` built them, default build-web, so that two commits' builds can
# be measured one after the other). docs/web.md gives the figures.
set -euo pipefail
cd "$(dirname "$0")/../.."

web=build-web
args=()
while (($#)); do
    if [[ $1 == --web ]]; then
        web=${2:?--web DIR}
        shift 2
    else
        args+=("$1")
        shift
    fi
done
[[ -f $web/tintmeter.html && -f $web/jspsych-tintmeter.js ]] || scripts/web.sh "$web"
if [[ ! -x build/tintmeter-stimuli ]]; then
    [[ -f build/CMakeCache.txt ]] || cmake -S . -B build -G Ninja >/dev/null
    cmake --build build --target tintmeter-stimuli
fi
stimuli=build-web/bench-stimuli
build/tintmeter-stimuli export "$stimuli" >/dev/null
modules=build-web/node
tests/web/npm_ci.sh tests/web "$modules"
TINTMETER_WEB_MODULES=$PWD/$modules node bench/web/bench.mjs --page "$web/tintmeter.html" \
    --stimuli "$stimuli" "${args[@]}"
