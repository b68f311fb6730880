#!/usr/bin/env bash
# The window's language, chosen by the system's settings and by the experimenter, through the
# built program on a private X server: each way to ask for a language gives the same pixels as
# asking for it by name (--language), a translated window differs from the Japanese one, C closes
# it in every language, and a language the program lacks ends it with exit code 2 before any
# window opens.
#
# usage: language_test.sh PROGRAM STIMULUS_DIR SCREEN_MATCH
set -euo pipefail

program=$1
stimuli=$2
screen_match=$3

source "$(dirname "$0")/harness.sh"

status=0
"$program" --language xx >/dev/null 2>"$work/unknown.log" || status=$?
[[ $status == 2 && $(cat "$work/unknown.log") == *'"xx"'*de*en*es*fr* ]] ||
    fail "--language xx: exit code $status, said: $(cat "$work/unknown.log")"
echo "ok: --language xx ends with exit code 2 and names the languages there are"

named=$program
# The window's pixels, started with the given environment and arguments, into $work/NAME.ppm;
# C then closes it.
shoot() {
    local name=$1
    shift
    local arguments=() assignments=()
    for word in "$@"; do
        if [[ $word == --* || ${#arguments[@]} -gt 0 ]]; then arguments+=("$word"); else assignments+=("$word"); fi
    done
    printf '#!/bin/sh\nexec %q' "$named" >"$work/program"
    ((${#arguments[@]} == 0)) || printf ' %q' "${arguments[@]}" >>"$work/program"
    printf '\n' >>"$work/program"
    chmod +x "$work/program"
    program=$work/program
    start_program -u LANGUAGE -u LC_ALL -u LC_MESSAGES "${assignments[@]}"
    origin=$(display_origin 1)
    expect_shown "$reference" "the window ($name)" >/dev/null
    import -window "$window" "$work/$name.ppm"
    xdotool key c
    expect_exit_code_0 "C closes the window ($name)" >/dev/null
}
same() {
    local differing
    differing=$(compare -metric AE "$work/$1.ppm" "$work/$2.ppm" null: 2>&1 || true)
    [[ $differing == 0 ]] || fail "$1 and $2 differ in $differing pixels"
    echo "ok: $1 gives the same window as $2"
}

start_x 1600x1200x24
shoot ja LANG=C.UTF-8 --language ja
for language in de en es fr; do
    shoot "$language" LANG=C.UTF-8 --language "$language"
    differing=$(compare -metric AE "$work/ja.ppm" "$work/$language.ppm" null: 2>&1 || true)
    [[ $differing != 0 ]] || fail "--language $language shows the Japanese window"
    echo "ok: --language $language shows a window of its own, and C closes it"
done

shoot LANG=C LANG=C
same LANG=C ja
shoot LANG=de_DE.UTF-8 LANG=de_DE.UTF-8
same LANG=de_DE.UTF-8 de
shoot LC_MESSAGES=es_ES LANG=C.UTF-8 LC_MESSAGES=es_ES.UTF-8
same LC_MESSAGES=es_ES es
# The first of the preferred languages that the program has: Brazilian Portuguese is not.
shoot LANGUAGE=pt_BR:fr:de LANG=en_US.UTF-8 LANGUAGE=pt_BR:fr:de
same LANGUAGE=pt_BR:fr:de fr
shoot LANG=en_GB.UTF-8 LANG=en_GB.UTF-8
same LANG=en_GB.UTF-8 en
# Japanese first: no translation, though German comes next.
shoot LANGUAGE=ja:de LANG=de_DE.UTF-8 LANGUAGE=ja:de
same LANGUAGE=ja:de ja
# The experimenter's choice goes before the system's.
shoot LANG=fr_FR+--language=de LANG=fr_FR.UTF-8 --language=de
same LANG=fr_FR+--language=de de
