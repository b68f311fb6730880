#!/usr/bin/env bash
# End-to-end cases for the threshold tool, one per ctest entry: tool_test.sh CASE TOOL SOURCE_DIR
set -euo pipefail

case_name=$1
tool=$2
source_dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/../support/tool_cases.sh"

ten_runs=$source_dir/docs/threshold_runs.txt

case $case_name in
worked_example)
    # The threshold tool's page shows the table the tool prints for the committed ten runs, word
    # for word.
    run 0 "$ten_runs"
    [[ -s $work/err ]] && fail "stderr: $(cat "$work/err")"
    [[ $(grep -cE '^ +[0-9]{2} ' "$work/out") -eq 13 ]] || fail "not thirteen level rows"
    page=$(cat "$source_dir/docs/threshold.md")
    [[ $page == *"$(cat "$work/out")"* ]] || {
        cat "$work/out" >&2
        fail "docs/threshold.md's worked example differs from the tool's output above"
    }
    # Seeded: the same again, from standard input too; another seed moves the intervals only.
    cp "$work/out" "$work/first"
    "$tool" <"$ten_runs" >"$work/stdin" || fail "reading standard input"
    cmp -s "$work/first" "$work/stdin" || fail "standard input gives another result"
    run 0 --seed 2 "$ten_runs"
    ! cmp -s "$work/first" "$work/out" || fail "--seed 2 changes nothing"
    diff <(grep -v 'CI\|bootstrap' "$work/first") <(grep -v 'CI\|bootstrap' "$work/out") ||
        fail "another seed changed more than the bootstrap's figures"
    # The committed picture is the plot at its size.
    [[ $(file -b "$source_dir/docs/threshold.png") == "PNG image data, 800 x 500,"* ]] ||
        fail "docs/threshold.png: $(file -b "$source_dir/docs/threshold.png")"
    ;;

input_errors)
    printf 'NNNNNNYYYYYYY\n# fine so far\nNNNNNN?YYYYYY\n' >"$work/bad.txt"
    run 1 "$work/bad.txt"
    expect_err "$work/bad.txt: line 3, column 7: expected an answer for level 30 (Y, N or -)"
    expect_one_error_line
    [[ -s $work/out ]] && fail "something fitted from a broken input"

    run 1 </dev/null
    expect_err "standard input: line 1, column 1: expected a run"
    expect_one_error_line

    run 1 "$work/missing.txt"
    expect_err "cannot read $work/missing.txt"
    expect_one_error_line
    run 1 "$work"
    expect_err "cannot read $work: it is a directory"

    run 2 --frobnicate "$ten_runs"
    expect_err "unknown option --frobnicate"
    expect_one_error_line
    run 2 --samples 10 "$ten_runs"
    expect_err "--samples: expected a whole number from 100"
    run 2 --curve=weibull "$ten_runs"
    expect_err "--curve: expected logistic or normal"
    run 2 --plot plot.jpg "$ten_runs"
    expect_err "--plot: expected a file name ending in .png or .svg"
    run 2 --table xml "$ten_runs"
    expect_err "--table: expected csv or json"
    run 2 --threads 0 "$ten_runs"
    expect_err "--threads: expected a whole number from 1"
    run 1 "$ten_runs" "$ten_runs"
    expect_err "$ten_runs: names observer \"threshold_runs\", as $ten_runs does"
    expect_one_error_line
    run 1 --by subject "$ten_runs"
    expect_err "--by subject names a column of jsPsych's CSV"
    run 0 --help
    grep -q '^usage: tintmeter-threshold' "$work/out" || fail "--help prints no usage"
    ;;

degenerate)
    printf 'YYYYYYYYYYYYY\nYYYYYY-YYYYYY\n' >"$work/all_yes.txt"
    run 3 --plot "$work/all_yes.png" "$work/all_yes.txt"
    expect_err "no threshold: every answer is Y: the threshold lies below level 00"
    expect_one_error_line
    grep -q '^   30        1    1          1.00$' "$work/out" || fail "no table for all Y"
    [[ -s $work/all_yes.png ]] || fail "no plot of what there is"

    printf 'NNNNNNNNNNNNY\nNNNNNNNNNNNNN\nNNNNNNNNNNNYN\nNNNNNNNNNNNNN\n' >"$work/late.txt"
    run 3 "$work/late.txt"
    expect_err "lies above level 60"
    grep -q '^threshold (50 % Y)   level 6' "$work/out" || fail "the fit is not shown"
    grep -q 'CI' "$work/out" && fail "an interval for a threshold outside the levels"
    ;;

plots)
    run 0 --samples 200 --plot "$work/fit.png" "$ten_runs"
    [[ $(file -b "$work/fit.png") == "PNG image data, 800 x 500,"* ]] ||
        fail "fit.png: $(file -b "$work/fit.png")"
    run 0 --samples 200 --plot="$work/fit.svg" --curve normal --lapse "$ten_runs"
    head -c 200 "$work/fit.svg" | grep -q '<svg xmlns="http://www.w3.org/2000/svg" width="800" height="500"' ||
        fail "fit.svg has no 800 x 500 svg element"
    grep -q 'cumulative normal' "$work/fit.svg" || fail "the SVG does not name its curve"
    run 4 --plot "$work/no/such/dir/fit.png" "$ten_runs"
    expect_err "cannot write $work/no/such/dir/fit.png"
    ;;

observers)
    # The class of docs/threshold.md: its report word for word, its table read back, its plot.
    class_runs=$source_dir/docs/threshold_class.txt
    run 0 "$class_runs"
    [[ -s $work/err ]] && fail "stderr: $(cat "$work/err")"
    page=$(cat "$source_dir/docs/threshold.md")
    [[ $page == *"$(cat "$work/out")"* ]] || {
        cat "$work/out" >&2
        fail "docs/threshold.md's class example differs from the tool's output above"
    }
    grep -q '^  ren       every answer is Y' "$work/out" || fail "ren is not named as left out"
    cp "$work/out" "$work/report"
    run 0 --threads 1 "$class_runs"
    cmp -s "$work/report" "$work/out" || fail "one thread gives another report than two"
    run 0 --table csv "$class_runs"
    python3 -c 'import csv, sys
rows = list(csv.DictReader(open(sys.argv[1])))
assert len(rows) == 24, len(rows)
aiko = rows[0]
assert aiko["observer"] == "aiko" and aiko["included"] == "TRUE", aiko
assert [r["observer"] for r in rows if r["included"] == "FALSE"] == ["ren"]' "$work/out" ||
        fail "the CSV table does not read back"
    # The docs' one line of Python, as written there.
    cp "$work/out" "$work/class.csv"
    line=$(grep -o '^python3 -c ".*"$' "$source_dir/docs/threshold.md")
    [[ $(cd "$work" && bash -c "$line") == "23 33.5 33.6" ]] ||
        fail "the docs' line of Python does not print 23 33.5 33.6"
    run 0 --table json "$class_runs"
    python3 -c 'import json, sys
rows = json.load(open(sys.argv[1]))
assert len(rows) == 24 and rows[17]["observer"] == "ren" and rows[17]["threshold"] is None' \
        "$work/out" || fail "the JSON table does not read back"
    run 0 --samples 200 --plot "$work/class.svg" "$class_runs"
    [[ $(grep -c '<polyline' "$work/class.svg") -eq 24 ]] ||
        fail "not 23 observers' curves and the group's in the SVG"
    grep -q 'pooled threshold 34.1' "$work/class.svg" || fail "the SVG has no pooled threshold"
    [[ $(file -b "$source_dir/docs/threshold_class.png") == "PNG image data, 800 x 500,"* ]] ||
        fail "docs/threshold_class.png: $(file -b "$source_dir/docs/threshold_class.png")"

    # Several files, each an observer; jsPsych's CSV by a column; nobody placed.
    printf 'NNNNNNYNYYYYY\nNNNNNYNYYYYYY\nNNNNNNNYYYYYY\n' >"$work/kim.txt"
    printf 'NNNNYNNYYYYYY\nNNNNNNYYNYYYY\nNNNNNYNYYYYYY\n' >"$work/lou.txt"
    run 0 --samples 200 "$work/kim.txt" "$work/lou.txt"
    grep -q '^kim          3 ' "$work/out" || fail "no line for kim"
    grep -q '^lou          3 ' "$work/out" || fail "no line for lou"
    printf '"trial_type","subject","answers","order"\r\n"html","s1","",""\r\n' >"$work/data.csv"
    printf '"tintmeter","s1","NNNNNNYNYYYYY","[1,2,3]"\r\n' >>"$work/data.csv"
    printf '"tintmeter","s2","NNNNYNNYYYYYY","[3,2,1]"\r\n' >>"$work/data.csv"
    run 0 --samples 200 --by subject "$work/data.csv"
    grep -q '^observers 2, runs 2,' "$work/out" || fail "the CSV's two subjects not read"
    printf 'a: YYYYYYYYYYYYY\nb: NNNNNNNNNNNNN\n' >"$work/none.txt"
    run 3 "$work/none.txt"
    expect_err "no threshold: no observer's answers place one"
    grep -q '^  b         every answer is N' "$work/out" || fail "b is not named as left out"
    ;;

jspsych_forms)
    # The plugin's data as jsPsych saves it, a row per run and a row per picture: the same two
    # observers' seven runs (one picture passed over, three shown while the page was interrupted,
    # a welcome trial's rows among them) give the same report to the byte, with the exclusion or
    # without, and the same table.
    rows=$source_dir/tests/threshold/data/jspsych_runs.csv
    pictures=$source_dir/tests/threshold/data/jspsych_pictures.csv
    for options in "" "--exclude-interrupted" "--table csv --exclude-interrupted"; do
        # shellcheck disable=SC2086 # the options are words
        run 0 --samples 300 --by subject $options "$rows"
        [[ -s $work/err ]] && fail "stderr: $(cat "$work/err")"
        cp "$work/out" "$work/rows"
        # shellcheck disable=SC2086
        run 0 --samples 300 --by subject $options "$pictures"
        cmp -s "$work/rows" "$work/out" || {
            diff "$work/rows" "$work/out" >&2
            fail "a row per picture reads otherwise than a row per run (options: ${options:-none})"
        }
        cp "$work/out" "$work/with ${options:-none}"
    done
    grep -q '^observers 2, runs 7, answers counted 90, passed over 1$' "$work/with none" ||
        fail "not the fixtures' two observers, seven runs and one picture passed over"
    grep -q '^excluded' "$work/with none" && fail "an exclusion reported that was not asked for"
    head -2 "$work/with --exclude-interrupted" | diff - <(printf '%s\n' \
        'observers 2, runs 7, answers counted 87, passed over 4' \
        'excluded: 3 pictures shown while the page was interrupted, counted as passed over (--exclude-interrupted)') ||
        fail "the report does not say what the exclusion took"
    grep -q '^s01,4,' "$work/with --table csv --exclude-interrupted" ||
        fail "the table has no row for s01's four runs"

    # The exclusion where nothing says which pictures were interrupted.
    printf 'NNNNNNYNYYYYY\n' >"$work/runs.txt"
    run 1 --exclude-interrupted "$work/runs.txt"
    expect_err "$work/runs.txt: --exclude-interrupted reads the column \"interrupted\" of jsPsych's CSV"
    expect_one_error_line
    printf 'anna: NNNNNNYNYYYYY\n' >"$work/class.txt"
    run 1 --exclude-interrupted "$work/class.txt"
    expect_err "$work/class.txt: --exclude-interrupted reads the column"
    printf 'subject,run,level,response\ns1,1,0,N\n' >"$work/old.csv"
    run 1 --exclude-interrupted "$work/old.csv"
    expect_err "$work/old.csv: line 1, column 1: expected a column named \"interrupted\" (--exclude-interrupted)"
    expect_one_error_line
    run 0 --help
    grep -q -- '--exclude-interrupted' "$work/out" || fail "--help does not name --exclude-interrupted"
    ;;

bad_inputs)
    # Each refusal as the tool gives it: status, the start of its one line on stderr, arguments.
    # Outputs that cannot be written (a full disk, standard output closed) are failures too.
    printf 'NNNNNN-YYYYYY\n' >"$work/one.txt"
    printf 'anna: NNNNNN-YYYYYY\nbe\0rt: NNNNNNYNYYYYY\n' >"$work/nul.txt"
    printf 'Ren\xe9e: NNNNNN-YYYYYY\n' >"$work/latin1.txt"
    printf '\xff\xfeN\0N\0N\0' >"$work/utf16.txt"
    printf 'NNNNNN-YYYYYY\rNNNNNNYNYYYYY\r' >"$work/mac.txt"
    printf 'subject;answers\ns01;NNNNNN-YYYYYY\n' >"$work/semi.csv"
    printf 'subject\tanswers\ns01\tNNNNNN-YYYYYY\n' >"$work/tabs.csv"
    printf 'subject,answers\ns01,NNNNNN-YYYYYY\n' >"$work/a.csv"
    cp "$work/a.csv" "$work/copy.csv"
    printf 'subject,answers\ns01,NNNNNN-YYYYYY\nsubject,rt,answers\n' >"$work/two_headers.csv"
    ln -s /dev/full "$work/full.png"
    ln -s /dev/full "$work/full.svg"
    # status | standard output: a file, the full disk or closed | stderr's line begins | arguments
    # (@ for the scratch directory)
    while IFS='|' read -r status output message arguments; do
        [[ -z $status || $status == '#'* ]] && continue
        got=0
        # shellcheck disable=SC2086 # the arguments are words
        case $output in
        file) "$tool" ${arguments//@/$work/} >"$work/out" 2>"$work/err" || got=$? ;;
        full) "$tool" ${arguments//@/$work/} >/dev/full 2>"$work/err" || got=$? ;;
        closed) "$tool" ${arguments//@/$work/} 2>"$work/err" >&- || got=$? ;;
        esac
        [[ $got -eq $status ]] || {
            cat "$work/err" >&2
            fail "'$arguments' (output $output) exited $got, expected $status"
        }
        expect_err "tintmeter-threshold: ${message//@/$work/}"
        expect_one_error_line
    done <<'CASES'
# What cannot be written
4|full|cannot write standard output: No space left on device|--samples 100 @one.txt
4|full|cannot write standard output: No space left on device|--samples 100 --table csv @one.txt
4|full|cannot write standard output: No space left on device|--samples 100 --table json @one.txt
4|closed|cannot write standard output: Bad file descriptor|--samples 100 @one.txt
4|file|cannot write @full.png: No space left on device|--samples 100 --plot @full.png @one.txt
4|file|cannot write @full.svg: No space left on device|--samples 100 --plot @full.svg @one.txt
# Options
2|file|--seed given twice: give each option once|--seed 1 --seed=2 @one.txt
2|file|--lapse given twice: give each option once|--lapse @one.txt --lapse
1|file|cannot read --samples: No such file or directory|@one.txt -- --samples
# Names a report or JSON could not carry
1|file|@nul.txt: line 2, column 3: expected an observer's name (UTF-8 text, no NUL byte), found a NUL byte; nothing fitted|@nul.txt
1|file|@latin1.txt: line 1, column 4: expected an observer's name (UTF-8 text, no NUL byte), found the byte 0xE9 (not UTF-8 text); nothing fitted|--table json @latin1.txt
# Encodings and separators
1|file|@utf16.txt: line 1, column 1: expected UTF-8 text, found UTF-16 (its byte order mark); save it as UTF-8; nothing fitted|@utf16.txt
1|file|@mac.txt: line 1, column 14: expected a line break of LF or CR LF, found a carriage return (CR) alone|@mac.txt
1|file|@semi.csv: line 1, column 8: expected a comma between the columns of jsPsych's CSV, found a semicolon, the file's separator; save it with commas; nothing fitted|--by subject @semi.csv
1|file|@tabs.csv: line 1, column 8: expected a comma between the columns of jsPsych's CSV, found a tab, the file's separator|@tabs.csv
# The same runs twice, a header unlike the first
1|file|@a.csv: given twice; read twice, its runs would count twice: give it once|--by subject @a.csv @a.csv
1|file|@copy.csv: the same contents as @a.csv; read twice, its runs would count twice: give it once|@a.csv @copy.csv
1|file|@two_headers.csv: line 3, column 1: expected a row, or the header of line 1 again, found a header that differs from it; nothing fitted|@two_headers.csv
CASES

    # What reads, and what the report says of it: a comment before a CSV header; files joined,
    # each with its header; a group of one; one run each.
    printf '# pilot, 2 subjects, "raw"\nsubject,answers\ns01,NNNNNNYNYYYYY\ns02,NNNNNYNYYYYYY\n' \
        >"$work/part.csv"
    { cat "$work/part.csv"; tail -n +2 "$work/part.csv"; } >"$work/joined.csv"
    run 0 --samples 100 --by subject "$work/joined.csv"
    head -2 "$work/out" | diff - <(printf '%s\n' 'observers 2, runs 4, answers counted 52, passed over 0' \
        'skipped: 1 header of the CSV repeated, as where files were joined') ||
        fail "the joined CSV's second header not skipped and said once"
    printf 'a: NNNNNNYNYYYYY\nb: NNNNNYNYYYYYY\nc: NNNNYNNYYYYYY\n' >"$work/one_each.txt"
    run 0 --samples 100 "$work/one_each.txt"
    grep -q '^overdispersion       cannot be estimated with one run each' "$work/out" ||
        fail "an overdispersion given for one run each"
    grep -q 'eta [0-9]' "$work/out" && fail "an eta given for one run each"
    printf 'solo: NNNNNN-YYYYYY\nsolo: NNNNNNYNYYYYY\nall: YYYYYYYYYYYYY\n' >"$work/solo.txt"
    run 0 --samples 100 "$work/solo.txt"
    grep -q '^no group: one observer places a threshold, and a group needs two or more$' \
        "$work/out" || fail "a group of one not said"
    grep -q 'CI .*median\|^threshold median\|^pooled' "$work/out" && fail "a group summary of one"
    ;;

*)
    fail "unknown case $case_name"
    ;;
esac
echo "ok: $case_name"
