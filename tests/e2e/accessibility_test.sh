#!/usr/bin/env bash
# The window as a screen reader reads it: the real program on a private X server, on a session
# bus of its own with at-spi2-core's accessibility bus and registry, read by an AT-SPI client
# (accessibility_client.py, over pyatspi). The client drives a run and checks the tree as it goes.
#
# usage: accessibility_test.sh PROGRAM
set -euo pipefail

# A session bus for this test alone, gone when it ends; no screen reader's bus from outside.
if [[ ${1:-} != --on-private-bus ]]; then
    exec dbus-run-session -- env -u AT_SPI_BUS_ADDRESS "$0" --on-private-bus "$@"
fi
program=$2

source "$(dirname "$0")/harness.sh"

start_x 1600x1200x24
# The accessibility bus, found by the program through the session bus as on a desktop.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &
pids+=($!)
start_window_manager
# Qt speaks to the accessibility bus once a screen reader says it is listening; the variable stands
# for that.
start_program QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
/usr/bin/python3 "$(dirname "$0")/accessibility_client.py" "$(xdotool getwindowname "$window")" ||
    fail "the accessible tree (above)"
expect_exit_code_0 "C closes the window"
