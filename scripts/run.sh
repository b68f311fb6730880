#!/usr/bin/env bash
# Installs what is missing, builds the program into build/ and opens the experiment window.
# Needs a desktop session (an X or Wayland display).
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "run.sh: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); run it from a desktop session" >&2
    exit 1
fi

scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tintmeter
exec build/tintmeter
