# Helpers for the end-to-end cases of a command-line tool. Sourced after the caller has set
# `tool` (the program under test) and `work` (a scratch directory); the caller runs with
# `set -euo pipefail`.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# run EXPECTED_EXIT ARGS...: runs the tool, keeping its output in $work/out and $work/err.
run() {
    local expected=$1
    shift
    local status=0
    "$tool" "$@" >"$work/out" 2>"$work/err" || status=$?
    [[ $status -eq $expected ]] || {
        cat "$work/out" "$work/err" >&2
        fail "'$*' exited $status, expected $expected"
    }
}

expect_err() {
    grep -qF -- "$1" "$work/err" || {
        cat "$work/err" >&2
        fail "stderr lacks '$1'"
    }
}

expect_one_error_line() {
    [[ $(wc -l <"$work/err") -eq 1 ]] || {
        cat "$work/err" >&2
        fail "expected exactly one line on stderr"
    }
}
