#!/usr/bin/env bash
# The program's window carries the application icon in every rendered size, as the window
# system reads it (_NET_WM_ICON): proof that the icon's resources made it into the program and
# that start-up hands them to the window. Starts an X server of its own.
# Usage: window_icon_test.sh PROGRAM ICON_SIZE...
set -euo pipefail

program=$1
shift
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT

# The server picks a free display number itself and writes it out: no race with another test
# starting a server at the same moment.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
[[ -s $work/display ]] || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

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
if [[ $sizes != "$expected" ]]; then
    echo "FAIL: the window's icon has sizes '$sizes', wanted '$expected'" >&2
    exit 1
fi
echo "window icon sizes: $sizes"
