#!/usr/bin/env bash
# The program as a native Wayland client, with no X display of its own: under weston, nested in
# a private X server so that real key events reach it. And without Qt's Wayland plugin: one clear
# line and a non-zero exit instead of Qt's abort.
#
# usage: wayland_test.sh SCENARIO PROBED_PROGRAM
#   run        under weston: the window maps at its described outer size, a whole run is typed,
#              the status reports it done, and C ends the program with exit code 0
#   no-plugin  a Wayland display but Qt without its Wayland plugin (a copy of the program told by
#              qt.conf to look for plugins where only the X11 one is)
# The program carries the layout probe, whose reports say what the window holds.
set -euo pipefail

scenario=$1
program=$2
stimuli=
screen_match=

source "$(dirname "$0")/harness.sh"

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

case $scenario in
run)
    start_x 1600x1200x24
    # No lock screen, no idle blanking, no panel: nothing but the program's window.
    printf '[core]\nidle-time=0\n[shell]\nlocking=false\npanel-position=none\n' >"$work/weston.ini"
    weston --backend=x11-backend.so --socket=tintmeter-test --width=1500 --height=1150 \
        --use-pixman --config="$work/weston.ini" --log="$work/weston.log" &
    pids+=($!)
    waited=0
    until [[ -S $XDG_RUNTIME_DIR/tintmeter-test ]]; do
        ((waited++ < 100)) || fail "weston did not start: $(tail -n5 "$work/weston.log")"
        sleep 0.1
    done

    env -u DISPLAY WAYLAND_DISPLAY=tintmeter-test QT_QPA_PLATFORM=wayland \
        "$program" >"$work/program.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    # The frame is known once the compositor has taken the window; the size follows it.
    await_report ' outer 1280 1048 status 元の画像 ' "the window at start, 1280 x 1048 with its frame"
    echo "ok: a Wayland window, 1280 x 1048 with its frame"
    # Keys go to weston's window on the X server, and from weston to its focused client.
    xdotool mousemove 1490 1140
    sleep 0.3
    xdotool key y
    await_report 'status 1 ' "Y starts the run"
    xdotool key --delay 30 n y n y n y n y n y n y n # thirteen answers
    await_report 'status １試行終わり ' "thirteen answers end the run"
    echo "ok: a whole run typed, the status says it is done"
    xdotool key c
    expect_exit_code_0 "C closes the window"
    ;;
no-plugin)
    plugins=$(qmake6 -query QT_INSTALL_PLUGINS)
    mkdir -p "$work/alone/plugins/platforms"
    cp "$program" "$work/alone/tintmeter"
    ln -s "$plugins/platforms/libqxcb.so" "$work/alone/plugins/platforms/"
    printf '[Paths]\nPlugins=%s\n' "$work/alone/plugins" >"$work/alone/qt.conf"
    code=0
    env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=wayland-tintmeter-test \
        timeout 20 "$work/alone/tintmeter" >"$work/out" 2>"$work/err" || code=$?
    ((code != 0 && code != 124 && code != 134)) || fail "exit code $code without the plugin"
    [[ $(wc -l <"$work/err") -eq 1 && ! -s $work/out ]] ||
        fail "output: $(cat "$work/out" "$work/err")"
    grep -q '^tintmeter: cannot open a window: .*"wayland".*qt6-wayland' "$work/err" ||
        fail "message: $(cat "$work/err")"
    echo "ok (exit code $code): $(cat "$work/err")"
    ;;
*)
    echo "wayland_test.sh: unknown scenario $scenario" >&2
    exit 2
    ;;
esac
