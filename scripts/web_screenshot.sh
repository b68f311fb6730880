#!/usr/bin/env bash
# Remakes docs/web_scale_1.5.png: the experiment page in headless Chromium at a display scale of
# 1.5 after a run answered by keys, in device pixels. Builds the page first if it is missing.
# Usage: scripts/web_screenshot.sh [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/web_scale_1.5.png}

[[ -f build-web/tintmeter.html ]] || scripts/web.sh build-web
tests/web/npm_ci.sh tests/web build-web/node
TINTMETER_WEB_MODULES=$PWD/build-web/node node tests/web/screenshot.mjs --page build-web/tintmeter.html --out "$out"
