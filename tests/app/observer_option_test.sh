#!/usr/bin/env bash
# tintmeter --observer: a name the copied lines cannot carry is refused before any window opens,
# in one line and with the exit status of a wrong option. observer_option_test.sh TINTMETER
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../support/tool_cases.sh"

run 2 --observer 'anna:3'
expect_err 'tintmeter: --observer: expected a name without a colon, a line break or a leading #, found "anna:3"'
expect_one_error_line
run 2 --observer '  '
expect_err '--observer: expected a name'
run 2 --observer
expect_err "--observer needs the observer's name"
run 0 --help
grep -q -- '--observer NAME  Ctrl+C copies every run of the session' "$work/out" ||
    fail "--help does not tell of --observer"
echo "ok"
