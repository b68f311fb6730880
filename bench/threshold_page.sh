#!/usr/bin/env bash
# Times the threshold page over the worked example's ten runs in headless Chromium and Firefox,
# as bench/threshold.sh times the command (bench/threshold_page.mjs says what is measured).
# Usage: bench/threshold_page.sh [PAGE]   (default build-web/tintmeter-threshold.html, which
# scripts/web.sh writes; puppeteer-core goes into build/tests/web/node as for the web tests)
set -euo pipefail
cd "$(dirname "$0")/.."
page=${1:-build-web/tintmeter-threshold.html}
modules=build/tests/web/node
tests/web/npm_ci.sh tests/web "$modules"
TINTMETER_WEB_MODULES=$PWD/$modules node bench/threshold_page.mjs "$page"
