#!/usr/bin/env bash
# The Windows package, run under Wine on a private X server (Xvfb) and driven by real X key
# events, as the end-to-end tests drive the Linux program:
#   - each program imports only DLLs that Windows itself has;
#   - the window program carries the manifest, the icon and the version block 1.0.0.0;
#   - the stimulus tool exports, byte for byte, the set the native tool exports;
#   - the window opens on the reference image; a run by keys shows each of the thirteen test
#     images once, pixel for pixel as exported, and files every answer under the level that
#     was on show; C ends the program with exit code 0.
#
# usage: wine_proof.sh PACKAGE_DIR STIMULUS_DIR SCREEN_MATCH GRID_CELLS PACKAGING_TESTS [PNG]
#   PACKAGE_DIR      the folder scripts/windows.sh lays out
#   STIMULUS_DIR     the fourteen images as the native `tintmeter-stimuli export` writes them
#   PACKAGING_TESTS  the packaging test program, whose resource checks read the .exe
#   PNG              if given, receives a screenshot of the screen after the second run
# Exits 77 (skipped) when PACKAGE_DIR holds no tintmeter.exe: nothing was cross-built here. Fails
# when the package was built from other sources than these (its stamp, PACKAGE_DIR.stamp, says).
set -euo pipefail

package=$1
stimuli=$2
screen_match=$3
grid_cells=$4
packaging_tests=$5
screenshot=${6:-}

if [[ ! -f $package/tintmeter.exe ]]; then
    echo "skipped: no Windows build in $package (scripts/windows.sh makes one)"
    exit 77
fi
# A package older than the sources would prove nothing about them.
"$(dirname "$0")/../../scripts/source_stamp.sh" check "${package%/}.stamp" "$(dirname "$0")/../.." ||
    { echo "FAIL: $package is stale" >&2; exit 1; }
wine=/usr/lib/wine/wine64
[[ -x $wine ]] || { echo "FAIL: no $wine; scripts/windows.sh installs Wine" >&2; exit 1; }

# shellcheck source=../e2e/harness.sh
source "$(dirname "$0")/../e2e/harness.sh"
# shellcheck source=../grid/grid_read.sh
source "$(dirname "$0")/../grid/grid_read.sh"

# A fresh Wine of its own, quiet, and without the .NET and browser engines it would offer to
# download.
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
stop_wine() {
    "$(dirname "$wine")/wineserver" -k 2>/dev/null || true
    cleanup
}
trap stop_wine EXIT
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

start_x 1600x1200x24
timeout 600 "$wine" wineboot --init >"$work/wineboot.log" 2>&1 ||
    fail "Wine could not set up its prefix: $(cat "$work/wineboot.log")"
# The window's Latin text is set in Tahoma, which Wine lacks; left to itself Wine picks a stand-in
# from whatever fonts the machine has, a TeX math font among them once matplotlib or MathJax is
# installed, and the key names come out as symbols. DejaVu Sans, which the build installs, stands
# in wherever the proof runs.
"$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Tahoma /t REG_SZ /d 'DejaVu Sans' \
    /f >"$work/reg.log" 2>&1 || fail "Wine's registry took no font replacement: $(cat "$work/reg.log")"

# Nothing to install beside the package: Wine's system directory holds the DLLs of Windows
# itself, and no run-time of the compiler or of Qt. An API set (api-ms-win-..., which Qt's
# Windows plugin imports) is no file: the loader of Windows 10 and 11, and Wine's, resolves it
# to the system DLL that implements it.
system32=$WINEPREFIX/drive_c/windows/system32
for exe in tintmeter.exe tintmeter-stimuli.exe; do
    dlls=$(x86_64-w64-mingw32-objdump -p "$package/$exe" | awk '/DLL Name:/ {print $3}')
    [[ -n $dlls ]] || fail "$exe imports no DLL at all: not a Windows program?"
    for dll in $dlls; do
        [[ ${dll,,} == api-ms-win-* ]] && continue
        [[ -n $(find "$system32" -maxdepth 1 -iname "$dll" -print -quit) ]] ||
            fail "$exe needs $dll, which Windows does not have"
    done
    echo "ok: $exe imports only system DLLs: $(echo $dlls)"
done

TINTMETER_TEST_PROGRAM=$package/tintmeter.exe QT_QPA_PLATFORM=offscreen \
    "$packaging_tests" --gtest_filter='WindowsResources.*' >"$work/resources.log" 2>&1 ||
    fail "the resources read back from tintmeter.exe: $(cat "$work/resources.log")"
echo "ok: tintmeter.exe carries the manifest, the icon and the version block 1.0.0.0"

"$wine" "$package/tintmeter-stimuli.exe" export "$(windows_path "$work/exported")" \
    >"$work/export.log" 2>&1 || fail "tintmeter-stimuli.exe export: $(cat "$work/export.log")"
diff -r "$stimuli" "$work/exported" || fail "the set tintmeter-stimuli.exe exports differs"
"$wine" "$package/tintmeter-stimuli.exe" check "$(windows_path "$work/exported")" \
    >"$work/check.log" 2>&1 || fail "tintmeter-stimuli.exe check: $(cat "$work/check.log")"
echo "ok: tintmeter-stimuli.exe exports the native set byte for byte, and checks it valid"

program=$work/tintmeter
# Wine hands the environment on, and the Windows Qt would look for the platform plugin that
# QT_QPA_PLATFORM names (the harness names X11's); it has only its own. The window is the
# Japanese one whatever display language Wine reports, as the picture in docs/windows.md shows.
printf '#!/bin/sh\nexec env -u QT_QPA_PLATFORM %q %q --language ja\n' "$wine" "$package/tintmeter.exe" >"$program"
chmod +x "$program"
window_wait=120 start_program
echo "ok: the window opened: $(xwininfo -id "$window" | awk '/xwininfo:/ {$1 = $2 = $3 = ""; print}')"
origin=$(display_origin 1)
grid_origin
expect_shown "$reference" "the reference image at start"
expect_grid labelled "at start-up the headings 00 to 60 and the row label, no answers"
start_headings=$(headings)

# A first run answered Y throughout shows what a Y looks like in each column.
xdotool key y # opens the run
expect_shown "$test_image" "after Y, a test image"
xdotool key --delay 0 y y y y y y y y y y y y y
expect_shown "$reference" "after thirteen answers, the reference image again"
expect_grid uniform_answers "a run answered Y: Y under every level"
declare -a yes_shape
remember yes_shape

# The second run is answered by what is on show: Y for the levels 00, 10 ... 60, N for 05, 15
# ... 55. Each presentation must be a test image not yet shown in this run, pixel for pixel.
xdotool key Return # the next-run button has the focus
expect_grid no_answers "the next run empties the answers and keeps the headings"
declare -A answer_at # level -> y or n
unseen=(00 05 10 15 20 25 30 35 40 45 50 55 60)
for presentation in {1..13}; do
    pattern="^Image($(IFS='|'; echo "${unseen[*]}"))\.bmp$"
    line=$(expect_shown "$pattern" "presentation $presentation: a test image not yet shown")
    echo "$line"
    level=$(sed 's/.*(Image\([0-9]*\)\.bmp)$/\1/' <<<"$line")
    still_unseen=()
    for other in "${unseen[@]}"; do
        [[ $other == "$level" ]] || still_unseen+=("$other")
    done
    unseen=("${still_unseen[@]}")
    if ((10#$level % 10 == 0)); then answer_at[$level]=y; else answer_at[$level]=n; fi
    xdotool key "${answer_at[$level]}"
done
expect_shown "$reference" "after the thirteenth answer, the reference image again"

# Level NN's column is NN / 5 + 1.
answers_by_level() {
    local level column shape
    for level in "${!answer_at[@]}"; do
        column=$((10#$level / 5 + 1))
        shape=$(cell "$column" 1 5)
        if [[ ${answer_at[$level]} == y ]]; then
            [[ $shape == "${yes_shape[column]}" ]] || return 1
        else
            [[ $(cell "$column" 1 4) -gt 0 && $shape != "${yes_shape[column]}" ]] || return 1
        fi
    done
    unchanged_headings
}
expect_grid answers_by_level "every answer filed under the level that was on show: $(
    for level in "${!answer_at[@]}"; do echo "$level=${answer_at[$level]}"; done | sort | tr '\n' ' ')"

if [[ -n $screenshot ]]; then
    import -window root "$screenshot"
    echo "ok: screen saved to $screenshot"
fi

xdotool key c
expect_exit_code_0 "C closes the window"
