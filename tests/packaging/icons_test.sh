#!/usr/bin/env bash
# The committed bitmaps are the SVG as it stands: each PNG has its size and still matches a
# fresh rendering (so an edited SVG without re-running render-icons.sh is caught), and the
# Windows .ico holds several sizes.
# Usage: icons_test.sh ICONS_DIR ICO_FILE ICON_SIZE...
set -euo pipefail

icons=$1
ico=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

for size in "$@"; do
    png=$icons/png/tintmeter-$size.png
    # ImageMagick 7 follows the channels with their count and the count of meta channels
    # ("srgba 4.0"); 6 names the channels alone.
    read -r dimensions channels _ < <(identify -format '%wx%h %[channels]\n' "$png")
    actual="$dimensions $channels"
    if [[ $actual != "${size}x$size srgba" ]]; then
        echo "FAIL: $png is $actual, wanted ${size}x$size srgba" >&2
        failed=1
        continue
    fi
    rsvg-convert --width "$size" --height "$size" "$icons/tintmeter.svg" --output "$work/$size.png"
    # compare prints the count of differing pixels on stderr and exits 1 when there are any.
    differing=$(compare -metric AE -fuzz 2% "$png" "$work/$size.png" null: 2>&1) || true
    if [[ $differing != 0 ]]; then
        echo "FAIL: $png differs from the SVG in $differing pixels; run render-icons.sh" >&2
        failed=1
    fi
done

ico_sizes=$(identify -format '%w ' "$ico")
for wanted in 16 32 48 256; do
    if [[ " $ico_sizes" != *" $wanted "* ]]; then
        echo "FAIL: $ico has sizes $ico_sizes, lacks $wanted" >&2
        failed=1
    fi
done

[[ $failed == 0 ]] && echo "icons match the SVG"
exit $failed
