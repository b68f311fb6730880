#!/usr/bin/env bash
# The program's window carries the application icon in every rendered size, as the window
# system reads it (_NET_WM_ICON): proof that the icon's resources made it into the program and
# that start-up hands them to the window. Starts an X server of its own.
# Usage: window_icon_test.sh PROGRAM ICON_SIZE...
set -euo pipefail

program=$1
shift
# The end-to-end tests' X server: a display number of its own, so no race with another test
# starting a server at the same moment; stopped on the way out.
source "$(dirname "$0")/../e2e/harness.sh"
start_x 1600x1200x24

QT_QPA_PLATFORM=xcb "$program" 2>/dev/null &
pid=$!
pids+=("$pid")

# Up to 30 s for the window: a loaded machine starts the program slowly.
sizes=
for _ in $(seq 300); do
    for window in $(xdotool search --pid "$pid" 2>/dev/null || true); do
        sizes=$(xprop -len 100000000 -id "$window" _NET_WM_ICON 2>/dev/null |
            sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)).*/\1x\2/p' | sort -n | tr '\n' ' ')
        [[ -n $sizes ]] && break 2
    done
    sleep 0.1
done

expected=$(for size in "$@"; do echo "${size}x$size"; done | sort -n | tr '\n' ' ')
[[ $sizes == "$expected" ]] || fail "the window's icon has sizes '$sizes', wanted '$expected'"
echo "window icon sizes: $sizes"
