#!/usr/bin/env bash
# The window on the screens people have, under a window manager on a private X server: laptops
# and projectors smaller than the window, and displays scaled by Qt's factor or by the desktop's
# own (Xft.dpi). The program runs with a probe linked in that reports where its controls lie and
# how far it scrolls; the frame and the pixels are read from the X server.
#
# usage: screens_test.sh WIDTHxHEIGHT SCALE HOW PROBED_PROGRAM STIMULUS_DIR SCREEN_MATCH [SHOT.png]
#   HOW: factor (QT_SCALE_FACTOR) or dpi (the desktop's Xft.dpi, 96 per unit of scale)
#   SHOT.png: where to keep a screenshot of the whole screen as the window opened on it
set -euo pipefail

screen=$1
scale=$2
how=$3
program=$4
stimuli=$5
screen_match=$6
screenshot=${7:-}

source "$(dirname "$0")/harness.sh"

start_x "${screen}x24"
case $how in
factor) scaling=(QT_SCALE_FACTOR="$scale") ;;
dpi)
    xrdb -merge <<<"Xft.dpi: $(awk -v s="$scale" 'BEGIN {print 96 * s}')"
    scaling=()
    ;;
*) fail "unknown way of scaling: $how" ;;
esac
start_window_manager
start_program "${scaling[@]}"

field() { awk -v name="$1" '{ for (i = 1; i < NF; i++) if ($i == name) { print $(i + 1), $(i + 2); exit } }' <<<"$report"; }
# Every visible control as NAME X Y W H, in layout pixels on the client area.
controls() { sed 's/.* controls //' <<<"$report" | tr ' ' '\n' | tr ':,' '  '; }

await_report '^probe: ' "the first report"
sleep 0.5 # the window manager's frame, and the size fitted to it, come just after the first paint
await_report '^probe: ' "the report once settled"
[[ $(field scale | cut -d' ' -f1) == "$scale" ]] || fail "scale $(field scale), wanted $scale"
read -r scroll_x scroll_y <<<"$(field scroll)"
read -r max_x max_y <<<"$(field of)"
read -r view_w view_h <<<"$(field view)"
((scroll_x == 0 && scroll_y == 0)) || fail "opened scrolled to $scroll_x,$scroll_y"
echo "ok: opens scrolled to its top-left; scrolls up to $max_x,$max_y; $view_w x $view_h in view"

# The frame wholly on the screen.
read -r left right top bottom <<<"$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
client_x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $NF}')
client_y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $NF}')
read -r client_w client_h <<<"$(client_size | tr x ' ')"
read -r screen_w screen_h <<<"${screen/x/ }"
outer="$((client_w + left + right))x$((client_h + top + bottom))"
frame_x=$((client_x - left))
frame_y=$((client_y - top))
((frame_x >= 0 && frame_y >= 0 && frame_x + client_w + left + right <= screen_w &&
    frame_y + client_h + top + bottom <= screen_h)) ||
    fail "frame $outer at $frame_x,$frame_y is not wholly on the $screen screen"
echo "ok: the frame, $outer at $frame_x,$frame_y, lies wholly on the $screen screen"

# No control overlaps the display, and each lies where scrolling can bring all of it into view.
problems=$(controls | awk -v vw="$view_w" -v vh="$view_h" -v mx="$max_x" -v my="$max_y" '
    { name[NR] = $1; x[NR] = $2; y[NR] = $3; w[NR] = $4; h[NR] = $5; if ($1 == "ImageV") d = NR }
    END {
        if (!d) { print "no display among the controls"; exit }
        for (i = 1; i <= NR; i++) {
            if (x[i] < 0 || y[i] < 0 || x[i] + w[i] > vw + mx || y[i] + h[i] > vh + my)
                print name[i] " lies beyond the scrolled area"
            if (i != d && (w[i] > vw || h[i] > vh))
                print name[i] " is larger than the view"
            if (i != d && x[i] < x[d] + w[d] && x[d] < x[i] + w[i] && y[i] < y[d] + h[d] && y[d] < y[i] + h[i])
                print name[i] " overlaps the display"
        }
    }')
[[ -z $problems ]] || fail "$problems"
echo "ok: no control overlaps the display; every one can be scrolled into view"

read -r display_x display_y display_w display_h <<<"$(controls | awk '$1 == "ImageV" {print $2, $3, $4, $5}')"
box=$(awk -v s="$scale" 'BEGIN { b = 857 / s; print (b == int(b)) ? b : int(b) + 1 }')
((display_w == box && display_h == box)) ||
    fail "display box $display_w x $display_h, wanted the picture's own $box"
[[ "$display_x $display_y" == "211 51" ]] || fail "display at $display_x,$display_y"
echo "ok: the display at its described place, its box the picture's own size, $box layout pixels"

# For screen_match, scrolled by X Y layout pixels: where the client area's corner lies on the
# screen (above and left of the window when scrolled), and the part of the client area in view.
device() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s + 0.5 }'; }
in_view() {
    origin="$((client_x - $(device "$1"))) $((client_y - $(device "$2"))) $scale"
    within="$client_x,$client_y,$(device "$view_w"),$(device "$view_h")"
}
in_view 0 0
expect_shown "$reference" "the reference image, wherever it is in view"
if [[ -n $screenshot ]]; then
    # The pointer, parked in the corner by Xvfb, is not drawn by it.
    import -window root "$screenshot"
    echo "screenshot: $screenshot"
fi

if [[ $screen == 1920x1200 && $scale == 1 ]]; then
    # Room enough: the window exactly as described, nothing to scroll.
    [[ $outer == 1280x1048 ]] || fail "outer size $outer on a screen it fits"
    ((max_x == 0 && max_y == 0)) || fail "scrolls $max_x,$max_y on a screen it fits"
    echo "ok: as described: outer 1280x1048, nothing to scroll"
fi

if ((max_x > 0 || max_y > 0)); then
    # The mouse wheel over the window, down and to the right, as far as it goes.
    xdotool mousemove $((client_x + client_w / 2)) $((client_y + client_h / 2))
    xdotool click --repeat 60 --delay 5 5 click --repeat 60 --delay 5 7
    await_report "scroll $max_x $max_y of " "scrolled to the far end"
    problems=$(controls | awk -v vw="$view_w" -v vh="$view_h" -v mx="$max_x" -v my="$max_y" '
        $1 != "ImageV" && !($2 + $4 <= vw && $3 + $5 <= vh) &&
            !($2 >= mx && $3 >= my && $2 + $4 <= mx + vw && $3 + $5 <= my + vh) {
            print $1 " is wholly in view neither at the top-left nor at the far end" }')
    [[ -z $problems ]] || fail "$problems"
    echo "ok: scrolled to the far end, every control is in view at one end or the other"
    in_view "$max_x" "$max_y"
    expect_shown "$reference" "the reference image, scrolled"
fi

# Keys reach the window whatever is scrolled.
xdotool key y
expect_shown "$test_image" "after Y, a test image"
xdotool key c
expect_exit_code_0 "C closes the window"
