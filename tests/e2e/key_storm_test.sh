#!/usr/bin/env bash
# Keys faster than the window repaints, on the real program under a private X server: every
# character must be handled once, in turn, before the repaint shows the result.
#
# usage: key_storm_test.sh SCENARIO PROGRAM STIMULUS_DIR SCREEN_MATCH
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

source "$(dirname "$0")/harness.sh"

# Answer cells that hold a letter, read from the last screenshot: a cell's inside (its grid
# lines and a margin left out) is one flat colour when it is empty, text adds others.
filled_cells() {
    local x y filled=0 column colours
    x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $NF}')
    y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $NF}')
    # The grid's client area starts 2 pixels inside (328, 935); each cell is its width plus a
    # line: 41 pixels, 35 under level "20"; the response row starts below the 21 of the headings.
    local left=$((x + 330 + 41)) top=$((y + 937 + 21))
    for column in $(seq 1 13); do
        local width=41
        ((column == 5)) && width=35
        colours=$(convert "$work/shot.ppm" -crop "$((width - 7))x14+$((left + 3))+$((top + 3))" \
            +repage -format %k info:)
        ((colours > 1)) && filled=$((filled + 1))
        left=$((left + width))
    done
    echo "$filled"
}

expect_filled() {
    local want=$1 got
    got=$(filled_cells)
    [[ $got == "$want" ]] || fail "$want answer cells filled expected, the screen shows $got"
    echo "ok: $want answer cells filled"
}

start_x 1600x1200x24
start_program
origin=$(display_origin 1)
expect_shown "$reference" "the reference image at start"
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
