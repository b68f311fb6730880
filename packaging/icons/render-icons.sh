#!/usr/bin/env bash
# Renders the hand-drawn tintmeter.svg into the committed bitmaps: one hicolor PNG per size the
# desktop asks for, and the Windows .ico. Run it after editing the SVG and commit what it writes;
# the build itself needs no SVG renderer. Needs rsvg-convert (librsvg2-bin) and ImageMagick.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
svg=$here/tintmeter.svg

hicolor_sizes=(16 22 24 32 48 64 128 256)
# Sizes Windows picks from for title bars, task bars, Explorer and Alt+Tab at common scalings.
ico_sizes=(16 24 32 48 64 256)

mkdir -p "$here/png"
for size in "${hicolor_sizes[@]}"; do
    rsvg-convert --width "$size" --height "$size" "$svg" --output "$here/png/tintmeter-$size.png"
done

ico_inputs=()
for size in "${ico_sizes[@]}"; do
    ico_inputs+=("$here/png/tintmeter-$size.png")
done
# No date chunks, so re-running the script on an unchanged SVG changes no committed byte.
convert "${ico_inputs[@]}" -define png:exclude-chunks=date,time +set date:create \
    +set date:modify "$here/../windows/tintmeter.ico"
