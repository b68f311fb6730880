#!/usr/bin/env bash
# Remakes docs/window_wine.png, docs/windows.md's picture of the Windows program under Wine: the
# proof's screen after its second run, cut to the window (Wine on a bare X server draws no frame).
#
# usage: scripts/wine_screenshot.sh [BUILD_DIR]   (default build/; the package comes from
# scripts/windows.sh, in build-windows/)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
package="build-windows/tintmeter-1.0.0.0-win64"
[[ -f $package/tintmeter.exe ]] || { echo "no $package/tintmeter.exe: run scripts/windows.sh" >&2; exit 1; }
scripts/deps.sh --test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target screen_match grid_cells packaging_tests tintmeter-stimuli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tintmeter-stimuli" export "$work/stimuli" >/dev/null
tests/windows/wine_proof.sh "$package" "$work/stimuli" "$build/tests/e2e/screen_match" \
    "$build/tests/grid/grid_cells" "$build/tests/packaging/packaging_tests" "$work/screen.png"
mkdir -p docs
convert "$work/screen.png" -trim +repage docs/window_wine.png
echo "docs/window_wine.png: $(identify -format '%w x %h' docs/window_wine.png)"
