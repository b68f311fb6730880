#!/usr/bin/env bash
# The browser edition's benchmark, run by hand: builds the page if it is missing, installs
# puppeteer-core from tests/web's lock, and times the page in headless Chromium (and with
# --browser firefox, Firefox). Usage:
#   bench/web/run.sh [--browser chromium|firefox] [--presentations N] [--opens N] [--scale S]
# (defaults chromium, 1000 presentations, 20 opens, scale 1). docs/web.md gives the figures.
set -euo pipefail
cd "$(dirname "$0")/../.."

[[ -f build-web/tintmeter.html ]] || scripts/web.sh build-web
modules=build-web/node
tests/web/npm_ci.sh tests/web "$modules"
TINTMETER_WEB_MODULES=$PWD/$modules node bench/web/bench.mjs --page build-web/tintmeter.html "$@"
