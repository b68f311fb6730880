#!/usr/bin/env bash
# Times the threshold page over the worked example's ten runs and a class of 200 observers in
# headless Chromium and Firefox, as bench/threshold.sh times the command, and the command itself
# on the class where it is built (bench/threshold_page.mjs says what is measured).
# Usage: bench/threshold_page.sh [PAGE [TOOL]]   (default build-web/tintmeter-threshold.html,
# which scripts/web.sh writes, and build/tintmeter-threshold; puppeteer-core goes into
# build/tests/web/node as for the web tests)
set -euo pipefail
cd "$(dirname "$0")/.."
page=${1:-build-web/tintmeter-threshold.html}
tool=${2:-build/tintmeter-threshold}
modules=build/tests/web/node
tests/web/npm_ci.sh tests/web "$modules"
tool_args=()
[[ -x $tool ]] && tool_args=(--tool "$tool")
TINTMETER_WEB_MODULES=$PWD/$modules node bench/threshold_page.mjs "$page" "${tool_args[@]}"
