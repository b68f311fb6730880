#!/usr/bin/env bash
# Installs what is missing, builds into build/ and runs every test. Exits non-zero on any
# failure.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh --test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINTMETER_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure --no-tests=error -j "$(nproc)"
