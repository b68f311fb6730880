#!/usr/bin/env bash
# End-to-end tests of the built program: it runs on a private X server of its own and is driven
# by real X key events, and what it shows is read back from screenshots.
#
# usage: e2e.sh SCENARIO PROGRAM STIMULUS_DIR SCREEN_MATCH
#   run         bare X server, no window manager: the window must take the focus by itself.
#               A whole run typed at full speed, the next run by Enter, and C ends the program.
#   framed      under a window manager: the outer size, and Alt+F4 (the window manager's close)
#   scale=S     display scale S (QT_SCALE_FACTOR): the stimulus pixels one to one; Alt+C ends it
#   no-display  no display at all: one clear line and a non-zero exit
# STIMULUS_DIR holds the fourteen images as exported by `tintmeter-stimuli export`.
set -euo pipefail

scenario=$1
program=$2
stimuli=$3
screen_match=$4

source "$(dirname "$0")/harness.sh"

case $scenario in
run)
    open_window
    # No window manager reports a frame, so the client area is a standard frame's.
    [[ $(client_size) == 1264x1009 ]] || fail "client area $(client_size)"
    xdotool key y
    expect_shown "$test_image" "after Y, a test image"
    # Twelve answers as fast as X delivers them: presentation 13 is on show. A key handled twice
    # would have ended the run; a key lost would leave it short of the end below.
    xdotool key --delay 0 n Y n y N y n y n Y n y
    expect_shown "$test_image" "after twelve answers, the last test image"
    xdotool key n
    expect_shown "$reference" "after thirteen answers, the reference image again"
    xdotool key Return # the next-run button has the focus
    expect_shown "$test_image" "Enter starts the next run"
    xdotool key c
    expect_exit_code_0 "C closes the window"
    ;;
framed)
    open_window --framed
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r left right top bottom <<<"$extents"
    outer="$(($(client_size | cut -dx -f1) + left + right))x$(($(client_size | cut -dx -f2) + top + bottom))"
    [[ $outer == 1280x1048 ]] || fail "outer size $outer (frame $extents)"
    echo "ok: outer size 1280x1048 with the frame"
    xdotool key alt+F4
    expect_exit_code_0 "Alt+F4 closes the window"
    ;;
scale=*)
    scale=${scenario#scale=}
    start_x "$(awk -v s="$scale" 'BEGIN {printf "%dx%dx24", 1300 * s, 1100 * s}')"
    start_program QT_SCALE_FACTOR="$scale"
    origin=$(display_origin "$scale")
    expect_shown "$reference" "the reference image at start, scale $scale"
    xdotool key Y
    expect_shown "$test_image" "after Y, a test image, scale $scale"
    xdotool key alt+c
    expect_exit_code_0 "Alt+C closes the window"
    ;;
no-display)
    code=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$program" \
        >"$work/out" 2>"$work/err" || code=$?
    ((code != 0 && code != 124)) || fail "exit code $code without a display"
    [[ $(wc -l <"$work/err") -eq 1 && ! -s $work/out ]] || fail "output: $(cat "$work/out" "$work/err")"
    grep -q 'no display' "$work/err" || fail "message: $(cat "$work/err")"
    echo "ok: $(cat "$work/err")"
    ;;
*)
    echo "e2e.sh: unknown scenario $scenario" >&2
    exit 2
    ;;
esac
