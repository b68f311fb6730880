#!/usr/bin/env bash
# Remakes docs/reference_sheet.jpg and docs/reference_detail.jpg (JPEGs, to keep them small):
# the reference photograph judged by eye. The sheet shows the committed picture beside the one
# it replaced and real photographs that Debian ships (OpenCV's cut fruit, fruits.jpg, and
# scikit-image's coffee), and below them the test images of levels 30, 45 and 60 mixed from it;
# the detail shows the middle of the heap at twice its size, from this picture and the one
# before, beside the cut orange of fruits.jpg at the same scale. Prints the BRISQUE score
# (OpenCV's quality module with the LIVE model that opencv-data installs; lower reads more like
# a natural photograph) of each picture on the sheet and of three more photographs. Installs
# with apt what it lacks; needs a build (BUILD_DIR, default build/) for the stimulus tool.
#
#   scripts/reference_sheet.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
# A commit holding the picture this one replaced (the one that brought it).
previous_commit=9119b12
photos=/usr/lib/python3/dist-packages/skimage/data
fruits=/usr/share/doc/opencv-doc/examples/data/fruits.jpg

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
if ! /usr/bin/python3 -c 'import cv2; cv2.quality' 2>/dev/null || [[ ! -d $photos ]] ||
    [[ ! -f /usr/share/opencv4/quality/brisque_model_live.yml ]] || [[ ! -f $fruits ]] ||
    ! command -v montage >/dev/null; then
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 \
        install -y --no-install-recommends python3-opencv opencv-data opencv-doc python3-skimage \
        imagemagick
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --build "$build" --target tintmeter-stimuli
"$build"/tintmeter-stimuli make stimuli/reference/reference.bmp "$work/set" >/dev/null
git show "$previous_commit:stimuli/reference/reference.bmp" >"$work/previous.bmp"

/usr/bin/python3 - "$work" "$photos" "$fruits" <<'EOF'
import sys
import cv2

work, photos, fruits = sys.argv[1:]
model = "/usr/share/opencv4/quality/brisque_model_live.yml"
ranges = "/usr/share/opencv4/quality/brisque_range_live.yml"
for name, path in [("reference (this picture)", "stimuli/reference/reference.bmp"),
                   ("the picture before", f"{work}/previous.bmp"),
                   ("fruits (photograph)", fruits),
                   ("coffee (photograph)", f"{photos}/coffee.png"),
                   ("chelsea (photograph)", f"{photos}/chelsea.png"),
                   ("astronaut (photograph)", f"{photos}/astronaut.png"),
                   ("motorcycle_left (photograph)", f"{photos}/motorcycle_left.png")]:
    score = cv2.quality.QualityBRISQUE_compute(cv2.imread(path), model, ranges)[0]
    print(f"BRISQUE {score:6.2f}  {name}")
EOF

# Every tile at the same height, so the photographs keep their own proportions.
tile=(-resize x428)
mkdir -p docs
montage -font DejaVu-Sans -pointsize 14 -background white -geometry +4+4 -tile 4x \
    -label "reference" \( stimuli/reference/reference.bmp "${tile[@]}" \) \
    -label "the picture before" \( "$work/previous.bmp" "${tile[@]}" \) \
    -label "photograph: fruits" \( "$fruits" "${tile[@]}" \) \
    -label "photograph: coffee" \( "$photos/coffee.png" "${tile[@]}" \) \
    -label "level 30" \( "$work/set/Image30.bmp" "${tile[@]}" \) \
    -label "level 45" \( "$work/set/Image45.bmp" "${tile[@]}" \) \
    -label "level 60" \( "$work/set/Image60.bmp" "${tile[@]}" \) \
    -depth 8 -quality 90 -strip docs/reference_sheet.jpg
echo "wrote docs/reference_sheet.jpg"

# The heap's middle at twice its size, each pixel a 2 x 2 block, as the eye judges the fruit,
# and a cut fruit photographed, its face, pith and wet highlights, at the same scale.
zoom=(+repage -filter point -resize 200%)
detail=(-crop 300x260+280+200 "${zoom[@]}")
montage -font DejaVu-Sans -pointsize 14 -background white -geometry +4+4 -tile 3x \
    -label "reference, 2x" \( stimuli/reference/reference.bmp "${detail[@]}" \) \
    -label "the picture before, 2x" \( "$work/previous.bmp" "${detail[@]}" \) \
    -label "photograph: fruits, 2x" \( "$fruits" -crop 300x260+90+110 "${zoom[@]}" \) \
    -depth 8 -quality 92 -strip docs/reference_detail.jpg
echo "wrote docs/reference_detail.jpg"
