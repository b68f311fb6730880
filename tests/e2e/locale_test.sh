#!/usr/bin/env bash
# The window looks the same in every locale: rendered on a private X server under LANG=C,
# C.UTF-8 and ja_JP.UTF-8, its client area has the same pixels. The Japanese locale is made
# here, into a directory of the test's own (LOCPATH), so the machine needs none installed.
#
# usage: locale_test.sh PROGRAM STIMULUS_DIR SCREEN_MATCH
set -euo pipefail

program=$1
stimuli=$2
screen_match=$3

source "$(dirname "$0")/harness.sh"

mkdir "$work/locale"
localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8" 2>"$work/localedef.log" ||
    fail "localedef: $(cat "$work/localedef.log")"
export LOCPATH=$work/locale
[[ $(env LC_ALL=ja_JP.UTF-8 locale charmap 2>&1) == UTF-8 ]] ||
    fail "the Japanese locale does not take: $(env LC_ALL=ja_JP.UTF-8 locale charmap 2>&1)"

start_x 1600x1200x24
for lang in C C.UTF-8 ja_JP.UTF-8; do
    start_program -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u LANGUAGE LANG="$lang"
    origin=$(display_origin 1)
    expect_shown "$reference" "the window under LANG=$lang"
    import -window "$window" "$work/$lang.ppm"
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
done

for lang in C.UTF-8 ja_JP.UTF-8; do
    differing=$(compare -metric AE "$work/C.ppm" "$work/$lang.ppm" null: 2>&1 || true)
    [[ $differing == 0 ]] || fail "LANG=$lang differs from LANG=C in $differing pixels"
    echo "ok: LANG=$lang gives the same pixels as LANG=C"
done
