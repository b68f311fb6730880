#!/usr/bin/env bash
# Nothing saved, nothing sent, nothing left behind: the real program, traced with strace through
# a whole run and the start of the next, opens no file for writing, makes no directory or link,
# starts no other program or process, and opens no socket but its connection to the X display;
# once it has ended, nothing it started runs on.
#
# usage: privacy_test.sh PROGRAM STIMULUS_DIR SCREEN_MATCH
# It runs as on a bare X server or in a remote X session: a home and a runtime directory of its
# own (so a write would have somewhere to go) and no session bus, where the D-Bus library would
# start one with dbus-x11's dbus-launch (installed for this test) if asked to connect.
set -euo pipefail

traced_program=$1
stimuli=$2
screen_match=$3

# The harness starts "$program"; here that is the program under strace.
program=
source "$(dirname "$0")/harness.sh"
program=$work/traced
cat >"$program" <<SCRIPT
#!/bin/sh
exec strace -f -qq -o "$work/trace" \\
    -e trace=open,openat,openat2,creat,mkdir,mkdirat,rename,renameat,renameat2,link,linkat,symlink,symlinkat,unlink,unlinkat,truncate,socket,connect,bind,listen,sendto,execve,fork,vfork,clone,clone3 \\
    "$traced_program"
SCRIPT
chmod +x "$program"
mkdir -m 700 "$work/home" "$work/runtime"

open_window -u DBUS_SESSION_BUS_ADDRESS HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
xdotool key Return
xdotool key --delay 20 y n y n y n y n y n y n y
expect_shown "$reference" "a whole run"
xdotool key Return y n
expect_shown "$test_image" "the next run"
xdotool key c
expect_exit_code_0 "C closes the window"

display_socket="/tmp/.X11-unix/X${DISPLAY#:}"
problems=$(awk -v display="$display_socket" '
    / = -1 / { next } # failed attempts leave nothing behind
    /(open|openat|openat2)\(/ && /O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND/ &&
        !/"\/dev\/null"/ { print "opened for writing: " $0; next }
    /creat\(|mkdir|rename|link\(|linkat\(|symlink|unlink|truncate\(/ { print "changed files: " $0; next }
    /socket\(/ && !/AF_UNIX/ { print "a network socket: " $0; next }
    /connect\(/ && index($0, "\"" display "\"") == 0 && index($0, "\"@" display "\"") == 0 {
        print "connected elsewhere: " $0; next }
    /bind\(|listen\(/ { print "listened: " $0; next }
    /sendto\(/ && /sa_family=AF_INET/ { print "sent to the network: " $0; next }
    /execve\(/ { if (++started > 1) print "started a program: " $0; next }
    /(fork|clone3?)\(/ && !/CLONE_THREAD|resumed>/ { print "started a process: " $0 }
' "$work/trace")
[[ -z $problems ]] || fail "$problems"
grep -q "connect(.*X11-unix/X${DISPLAY#:}\"" "$work/trace" || fail "no display connection in the trace"
left=$(find "$work/home" "$work/runtime" -mindepth 1)
[[ -z $left ]] || fail "files left: $left"
# Whatever the program had started would have inherited its home.
running=$(grep -lsxzF "HOME=$work/home" /proc/[0-9]*/environ || true)
[[ -z $running ]] || fail "still running after the program ended: $(ps -o pid=,args= -p "$(echo "$running" | cut -d/ -f3 | paste -sd,)")"
echo "ok: nothing written, nothing started, no socket but the display's ($(wc -l <"$work/trace") calls traced)"
