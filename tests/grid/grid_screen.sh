#!/usr/bin/env bash
# The results grid of the built program as it appears on a real X server (Xvfb), read back from
# screenshots while the program is driven by real X key events.
#
# usage: grid_screen.sh PROGRAM GRID_CELLS [WINDOW_PNG [LANGUAGE]]
#   Three runs: all Y, all N, then a mix of seven Y and six N. After each the grid must show the
#   headings as at start-up and one answer in every level's column, each the same text as the
#   runs before drew there; the start of each further run must empty the answer row.
#   WINDOW_PNG, when given, receives a screenshot of the window after the third run; LANGUAGE,
#   when given, is the window's (--language), Japanese otherwise.
set -euo pipefail

program=$1
grid_cells=$2
window_png=${3:-}
language=${4:-}

# shellcheck source=../e2e/harness.sh
source "$(dirname "$0")/../e2e/harness.sh"
# shellcheck source=grid_read.sh
source "$(dirname "$0")/grid_read.sh"

if [[ -n $language ]]; then
    printf '#!/bin/sh\nexec %q --language %q\n' "$(realpath "$program")" "$language" >"$work/program"
    chmod +x "$work/program"
    program=$work/program
fi
start_x 1600x1200x24
start_program

grid_origin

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

expect_grid labelled "at start-up the headings 00 to 60 and the row label, no answers"
start_headings=$(headings)
no_answers || fail "answers before any run"

xdotool key y # opens the run
xdotool key --delay 0 y y y y y y y y y y y y y
expect_grid uniform_answers "a run answered Y: Y under every level"
declare -a yes_shape no_shape
remember yes_shape

xdotool key Return # the next-run button has the focus
expect_grid no_answers "the next run empties the answers and keeps the headings"
xdotool key --delay 0 N n N n N n N n N n N n N
expect_grid uniform_answers "a run answered N: N under every level"
remember no_shape
for column in {1..13}; do
    [[ ${no_shape[column]} != "${yes_shape[column]}" ]] || fail "Y and N look alike in column $column"
done

xdotool key Return
expect_grid no_answers "the third run starts empty"
xdotool key --delay 0 y N n Y y y N N y N Y n y
expect_grid mixed_answers "a mixed run: seven Y and six N, one in every level's column"

if [[ -n $window_png ]]; then
    import -window "$window" "$window_png"
    echo "ok: window saved to $window_png"
fi

xdotool key c
expect_exit_code_0 "C closes the window"
