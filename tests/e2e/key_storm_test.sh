#!/usr/bin/env bash
# Keys faster than the window repaints, on the real program under a private X server: every
# character must be handled once, in turn, before the repaint shows the result.
#
# usage: key_storm_test.sh SCENARIO PROGRAM STIMULUS_DIR SCREEN_MATCH GRID_CELLS
#   thirteen  thirteen answers typed with no delay: thirteen filled cells, the reference again
#   twelve    twelve answers typed with no delay: twelve filled cells, presentation 13 on show
#   held      Y held down with X's auto-repeat on: one presentation per repeated character, the
#             characters counted by a second X client listening on the window (xev), which X
#             hands the same key events as the program
set -euo pipefail

scenario=$1
program=$2
stimuli=$3
screen_match=$4
grid_cells=$5

source "$(dirname "$0")/harness.sh"
# shellcheck source=../grid/grid_read.sh
source "$(dirname "$0")/../grid/grid_read.sh"

# Answer cells that hold a letter: an empty cell is all its background colour, text adds ink
# of another.
filled_cells() {
    read_grid
    awk '$2 == 1 && $1 >= 1 && $4 > 0 {n++} END {print n + 0}' "$work/cells"
}

expect_filled() {
    local want=$1 got
    got=$(filled_cells)
    [[ $got == "$want" ]] || fail "$want answer cells filled expected, the screen shows $got"
    echo "ok: $want answer cells filled"
}

open_window
grid_origin
xdotool key Return # the start button has the focus: presentation 1
expect_shown "$test_image" "Enter starts the run"

case $scenario in
thirteen)
    xdotool key --delay 0 y n Y N y n y n Y N y n y
    expect_shown "$reference" "after thirteen answers at full speed, the reference image"
    expect_filled 13
    ;;
twelve)
    xdotool key --delay 0 y n Y N y n y n Y N y n
    expect_shown "$test_image" "after twelve answers at full speed, presentation 13"
    expect_filled 12
    ;;
held)
    # A short delay and a slow rate, so a hold of 0.6 s repeats a few times and stays well short
    # of the thirteen that would end the run.
    xset r on
    xset r rate 250 15
    xev -id "$window" -event keyboard >"$work/xev.log" 2>&1 &
    pids+=($!)
    sleep 0.5
    xdotool keydown y
    sleep 0.6
    xdotool keyup y
    expect_shown "$test_image" "after Y held down, a test image"
    # xev writes each event as a paragraph; count the press paragraphs that name y.
    delivered=$(awk '/^KeyPress event/ {press = 1} /^$/ {press = 0}
                     press && /keysym 0x79, y\)/ {n++; press = 0} END {print n + 0}' \
        "$work/xev.log")
    echo "X delivered $delivered presses of y (the first and its repeats)"
    ((delivered >= 2)) || fail "X delivered $delivered presses: no auto-repeat to test"
    ((delivered <= 12)) || fail "X delivered $delivered presses: hold shorter"
    expect_filled "$delivered"
    ;;
*)
    echo "key_storm_test.sh: unknown scenario $scenario" >&2
    exit 2
    ;;
esac
