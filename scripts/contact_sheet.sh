#!/usr/bin/env bash
# Regenerates docs/stimuli.png: the fourteen stimulus images the program carries, small and
# labelled with their level, the reference image last. Run after a build; the build directory
# defaults to build/.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
cmake --build "$build" --target tintmeter-stimuli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build"/tintmeter-stimuli export "$work"

tiles=()
for level in 00 05 10 15 20 25 30 35 40 45 50 55 60 100; do
    tiles+=(-label "level $level" "$work/Image$level.bmp")
done
mkdir -p docs
montage "${tiles[@]}" -tile 7x2 -geometry 150x150+3+3 -font DejaVu-Sans -pointsize 12 -background white \
    -strip docs/stimuli.png
echo "wrote docs/stimuli.png"
