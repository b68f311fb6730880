#!/usr/bin/env bash
# The results grid of the built program as it appears on a real X server (Xvfb), read back from
# screenshots while the program is driven by real X key events.
#
# usage: grid_screen.sh PROGRAM GRID_CELLS [WINDOW_PNG]
#   Three runs: all Y, all N, then a mix of seven Y and six N. After each the grid must show the
#   headings as at start-up and one answer in every level's column, each the same text as the
#   runs before drew there; the start of each further run must empty the answer row.
#   WINDOW_PNG, when given, receives a screenshot of the window after the third run.
set -euo pipefail

program=$1
grid_cells=$2
window_png=${3:-}

# shellcheck source=../e2e/harness.sh
source "$(dirname "$0")/../e2e/harness.sh"

start_x 1600x1200x24
start_program

# The grid's place on the window's client area.
x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $NF}')
y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $NF}')
grid_x=$((x + 328))
grid_y=$((y + 935))

read_grid() {
    import -window root "$work/shot.ppm"
    "$grid_cells" "$work/shot.ppm" "$grid_x" "$grid_y" >"$work/cells"
}
# Field F (3 background, 4 ink, 5 shape) of cell (column, row).
cell() { awk -v c="$1" -v r="$2" -v f="$3" '$1 == c && $2 == r {print $f}' "$work/cells"; }
headings() { awk '$2 == 0 || ($1 == 0 && $2 == 1) {print $4, $5}' "$work/cells"; }

# Waits until CHECK (a function) passes on the grid and the grid still reads the same at the
# next look: every key sent so far has then been handled and drawn.
expect() {
    local check=$1 what=$2 previous= deadline=$((SECONDS + 30))
    while ((SECONDS < deadline)); do
        read_grid
        if $check && [[ $(cat "$work/cells") == "$previous" ]]; then
            echo "ok: $what"
            return 0
        fi
        previous=$(cat "$work/cells")
        sleep 0.2
    done
    fail "$what; the grid as last read (column row background ink shape):
$(cat "$work/cells")"
}

# At start-up: the corner empty, thirteen distinct headings and the row label, no answers.
labelled() {
    [[ $(cell 0 0 4) == 0 && $(cell 0 1 4) -gt 0 ]] || return 1
    local column shapes=()
    for column in {1..13}; do
        [[ $(cell "$column" 0 4) -gt 0 ]] || return 1
        shapes+=("$(cell "$column" 0 5)")
    done
    [[ $(printf '%s\n' "${shapes[@]}" | sort -u | wc -l) == 13 ]]
}
unchanged_headings() { [[ $(headings) == "$start_headings" ]]; }
no_answers() {
    local column
    for column in {1..13}; do
        [[ $(cell "$column" 1 4) == 0 ]] || return 1
    done
    unchanged_headings
}
# One run answered with a single letter: the same text in every column. Column 1 is the
# current cell, highlighted while the grid lacks the focus, so it is compared only with itself
# in the other runs.
uniform_answers() {
    local column
    [[ $(cell 1 1 4) -gt 0 && $(cell 2 1 4) -gt 0 ]] || return 1
    for column in {3..13}; do
        [[ $(cell "$column" 1 5) == "$(cell 2 1 5)" ]] || return 1
    done
    unchanged_headings
}
# The mixed run: every column shows Y or N as those runs drew it there, seven Y and six N.
mixed_answers() {
    local column shape yes=0 no=0
    for column in {1..13}; do
        shape=$(cell "$column" 1 5)
        if [[ $shape == "${yes_shape[column]}" ]]; then
            ((++yes))
        elif [[ $shape == "${no_shape[column]}" ]]; then
            ((++no))
        else
            return 1
        fi
    done
    ((yes == 7 && no == 6)) && unchanged_headings
}
remember() {
    local -n shapes=$1
    local column
    for column in {1..13}; do
        shapes[column]=$(cell "$column" 1 5)
    done
}

expect labelled "at start-up the headings 00 to 60 and the row label, no answers"
start_headings=$(headings)
no_answers || fail "answers before any run"

xdotool key y # opens the run
xdotool key --delay 0 y y y y y y y y y y y y y
expect uniform_answers "a run answered Y: Y under every level"
declare -a yes_shape no_shape
remember yes_shape

xdotool key Return # the next-run button has the focus
expect no_answers "the next run empties the answers and keeps the headings"
xdotool key --delay 0 N n N n N n N n N n N n N
expect uniform_answers "a run answered N: N under every level"
remember no_shape
for column in {1..13}; do
    [[ ${no_shape[column]} != "${yes_shape[column]}" ]] || fail "Y and N look alike in column $column"
done

xdotool key Return
expect no_answers "the third run starts empty"
xdotool key --delay 0 y N n Y y y N N y N Y n y
expect mixed_answers "a mixed run: seven Y and six N, one in every level's column"

if [[ -n $window_png ]]; then
    import -window "$window" "$window_png"
    echo "ok: window saved to $window_png"
fi

xdotool key c
expect_exit_code_0 "C closes the window"
