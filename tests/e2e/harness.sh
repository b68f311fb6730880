# Shared by the end-to-end scripts: a private X server, the program started on it, and what its
# display shows, read back from screenshots. Source it after setting `program`, `stimuli` (the
# exported stimulus images) and `screen_match`; it cleans up after itself when the script exits.
# shellcheck shell=bash

# The window speaks the first of the system's languages that it has a translation for; what the
# tests read of it (the accessible names among them) is the Japanese window, whatever the calling
# shell's locale. A test of another language names it itself.
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8

# The exported images as screen_match patterns: the reference, and any of the thirteen test images.
reference='^Image100\.bmp$'
test_image='^Image[0-6][05]\.bmp$'

work=$(mktemp -d)
pids=() # started here, stopped on the way out, newest first
app_pid=

cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [[ -s $work/program.log ]]; then
        echo "--- program output:" >&2
        cat "$work/program.log" >&2
    fi
    exit 1
}

# Xvfb picks a free display number itself and writes it to fd 3 once it is ready, so tests
# running side by side never share a display.
start_x() {
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    local waited=0
    until [[ -s $work/display ]]; do
        ((waited++ < 100)) || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
        sleep 0.1
    done
    export DISPLAY=":$(head -n1 "$work/display")"
}

# A tiny window manager; the built-in "fixed" font spares it the X font packages. Alt+F4 is
# bound to its cooperative close, as desktops bind it.
start_window_manager() {
    evilwm -fn fixed -bind mod1+F4=delete >"$work/wm.log" 2>&1 &
    pids+=($!)
    sleep 0.3
}

# The program on this X server whatever platform the calling shell names (a Wayland desktop sets
# QT_QPA_PLATFORM=wayland, a headless one offscreen). window_wait: seconds the window may take to
# appear (a program started through a loader such as Wine takes longer).
start_program() {
    env "$@" QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    window=$(timeout "${window_wait:-20}" xdotool search --sync --onlyvisible --classname tintmeter |
        head -n1) || fail "the window did not appear"
}

# The prologue of a test of the window at start: a private X server of 1600 x 1200 (under a
# window manager with --framed), the program started with the environment assignments given,
# its display found at scale 1 (`origin`) and the reference shown there.
open_window() {
    start_x 1600x1200x24
    if [[ ${1:-} == --framed ]]; then
        shift
        start_window_manager
    fi
    start_program "$@"
    origin=$(display_origin 1)
    expect_shown "$reference" "the reference image at start"
}

# The screen position of the window's client area, its top-left corner: where screen_match
# and grid_cells find the controls, at the places the window description gives them.
client_origin() {
    xwininfo -id "$window" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
                                  END {print x, y}'
}
# What screen_match needs to find the display: the client area's corner and the display scale.
display_origin() {
    echo "$(client_origin) $1"
}

client_size() {
    xwininfo -id "$window" | awk '/^  Width/ {w = $NF} /^  Height/ {h = $NF} END {print w "x" h}'
}

# The name of the stimulus image the display shows now, or "none". With `within` set (X,Y,W,H of
# the screen), only the part of the display inside it is compared: the part in view.
shown() {
    # PPM: written and read without compression, several times faster than PNG.
    import -window root "$work/shot.ppm"
    # shellcheck disable=SC2086 # origin is three numbers
    "$screen_match" ${within:+--within "$within"} "$work/shot.ppm" $origin 2 \
        "$stimuli"/Image*.bmp | head -n1 || true
}

# Waits until the display shows an image whose name matches the pattern, and still does at the
# next look: every key sent so far has then been handled and drawn.
expect_shown() {
    local pattern=$1 what=$2 now previous= deadline=$((SECONDS + 30)) overtime=false
    while true; do
        now=$(shown)
        if [[ $now =~ $pattern && $now == "$previous" ]]; then
            echo "ok: $what ($now)"
            return 0
        fi
        if ((SECONDS >= deadline)); then
            # The deadline is for the display, not for looking at it: on a loaded machine one
            # look at a large screen takes many seconds, so an image found as time runs out
            # still gets the one look more that confirms it.
            if $overtime || [[ ! $now =~ $pattern ]]; then
                break
            fi
            overtime=true
        fi
        previous=$now
        sleep 0.2
    done
    fail "$what: the display shows: $now"
}

expect_exit_code_0() {
    local what=$1 deadline=$((SECONDS + 15))
    while kill -0 "$app_pid" 2>/dev/null; do
        ((SECONDS < deadline)) || fail "$what: the program is still running"
        sleep 0.1
    done
    local code=0
    wait "$app_pid" || code=$?
    ((code == 0)) || fail "$what: exit code $code"
    echo "ok: $what (exit code 0)"
}

# For a program with the layout probe linked in (layout_probe.cpp): waits until its latest report
# matches the pattern, and leaves it in `report`.
report=
await_report() {
    local pattern=$1 what=$2 deadline=$((SECONDS + 30))
    while ((SECONDS < deadline)); do
        report=$(grep '^probe: ' "$work/program.log" | tail -n1 || true)
        [[ $report =~ $pattern ]] && return 0
        sleep 0.1
    done
    fail "$what: the probe reports: ${report:-nothing}"
}
