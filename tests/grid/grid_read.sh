# Reading the results grid of the running program off the screen, for the scripts that drive
# it. Source it after the end-to-end harness, with `grid_cells` set; call grid_origin once the
# window is up.
# shellcheck shell=bash

# The window's client area corner on the screen; grid_cells finds the grid on it where the
# window description places it.
grid_origin() {
    grid_client=$(client_origin)
}

read_grid() {
    import -window root "$work/shot.ppm"
    # shellcheck disable=SC2086 # two numbers
    "$grid_cells" "$work/shot.ppm" $grid_client >"$work/cells"
}
# Field F (3 background, 4 ink, 5 shape) of cell (column, row).
cell() { awk -v c="$1" -v r="$2" -v f="$3" '$1 == c && $2 == r {print $f}' "$work/cells"; }
headings() { awk '$2 == 0 || ($1 == 0 && $2 == 1) {print $4, $5}' "$work/cells"; }

# Waits until CHECK (a function) passes on the grid and the grid still reads the same at the
# next look: every key sent so far has then been handled and drawn.
expect_grid() {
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
remember() {
    local -n shapes=$1
    local column
    for column in {1..13}; do
        shapes[column]=$(cell "$column" 1 5)
    done
}
