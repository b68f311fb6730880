#!/usr/bin/env bash
# Remakes the reference photograph from its scene: installs Blender (Debian 12's 3.4.1) and
# NumPy with apt if they are missing, renders stimuli/reference/scene.py with Cycles on the CPU,
# maps its colours with stimuli/reference/finish.py and writes the stored picture and its mask.
#
#   scripts/make_reference.sh [--keep PASS_DIR] [--refit] [OUT_DIR]
#   scripts/make_reference.sh [--keep PASS_DIR] --region X0 Y0 X1 Y1
#
# OUT_DIR defaults to stimuli/reference, replacing the committed files; the figure and
# checksum tests then say whether the new picture may stay. The colours are mapped with the
# committed numbers of stimuli/reference/mapping.txt, so a remake of the unchanged scene gives
# the committed picture byte for byte (the script compares the two and says so); --refit fits
# the mapping afresh, as a changed scene needs, and writes the new numbers beside the picture.
# --region renders only that part of the frame (pixels from the top left, end exclusive) and
# compares it with the committed picture pixel for pixel: a check that this machine still makes
# the same picture, in a fraction of the time. It writes nothing.
# --keep keeps the render's linear passes in PASS_DIR (otherwise a temporary folder, removed at
# the end), so the colours can be mapped again without rendering again, as a refit that misses
# a figure's band needs:
#   blender -b --factory-startup --python stimuli/reference/finish.py -- PASS_DIR OUT_DIR
#
# The frame is rendered in bands of rows, each by a Blender of its own on one thread,
# BLENDER_JOBS at a time (default: the number of processors, but no more than one per 3 GB of
# memory available, as each Blender holds some 2.5 GB while it builds the scene). Cycles on
# several threads is not repeatable: two renders differ in the last bits of some pixels, and now
# and then a pixel by a level. On one thread it is, and a pixel comes out the same whichever
# band renders it.
set -euo pipefail
cd "$(dirname "$0")/.."

size=857
# The samples may be taken in runs, each going on in every pixel's sequence where the one
# before it stopped, and finish.py averages them by their counts: a run added later brings the
# grain down without rendering the earlier ones again. One run of them all would be the same
# picture but for the last bits of its sums, so a remake takes them as the committed one was.
runs=("0 1024" "1024 1024")
bands=12 # a dozen, so that the costly middle of the frame is shared out
refit=0
default_jobs() {
    if [[ -n ${BLENDER_JOBS:-} ]]; then
        echo "$BLENDER_JOBS"
        return
    fi
    local cpus memory
    cpus=$(nproc)
    memory=$(awk '/^MemAvailable:/ { print int($2 / (3 * 1024 * 1024)) }' /proc/meminfo)
    memory=$((memory < 1 ? 1 : memory))
    echo $((cpus < memory ? cpus : memory))
}
region=(0 0 "$size" "$size")
compare_only=0
keep=
if [[ "${1:-}" == "--keep" ]]; then
    keep=$(realpath -m "$2")
    shift 2
fi
if [[ "${1:-}" == "--region" ]]; then
    region=("$2" "$3" "$4" "$5")
    compare_only=1
    bands=$(default_jobs)
    shift 5
elif [[ "${1:-}" == "--refit" ]]; then
    refit=1
    shift
fi
out=$(realpath -m "${1:-stimuli/reference}")
committed=stimuli/reference

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
if ! command -v blender >/dev/null || ! blender -b --factory-startup \
        --python-expr 'import numpy' >/dev/null 2>&1; then
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 \
        install -y --no-install-recommends blender python3-numpy
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passes=$scratch/passes
if [[ -n $keep ]]; then
    if [[ -e $keep && -n $(ls -A "$keep") ]]; then
        # Bands of another render left there would be summed into this one.
        echo "make_reference.sh: $keep is not empty" >&2
        exit 2
    fi
    passes=$keep
fi
mkdir -p "$passes"
started=$SECONDS
read -r x0 y0 x1 y1 <<<"${region[*]}"
if ((x1 <= x0 || y1 <= y0)); then
    echo "make_reference.sh: the region is empty" >&2
    exit 2
fi
bands=$((bands < y1 - y0 ? bands : y1 - y0)) # no band without rows
jobs=$(default_jobs)
launched=()
for run in "${runs[@]}"; do
    read -r first count <<<"$run"
    for ((i = 0; i < bands; i++)); do
        top=$((y0 + (y1 - y0) * i / bands))
        bottom=$((y0 + (y1 - y0) * (i + 1) / bands))
        band=$passes/samples_${first}_$count/band$i
        while (($(jobs -rp | wc -l) >= jobs)); do
            wait -n || true
        done
        mkdir -p "$(dirname "$band")"
        launched+=("$band")
        nice -n 10 blender -b --factory-startup --python-exit-code 1 -t 1 \
            --python stimuli/reference/scene.py -- "$band" --size "$size" \
            --samples "$count" --first-sample "$first" \
            --region "$x0" "$top" "$x1" "$bottom" >"$band.log" 2>&1 &
    done
done
wait
for band in "${launched[@]}"; do
    if [[ ! -f $band/beauty0001.exr ]]; then
        echo "make_reference.sh: ${band#"$passes"/} of the render failed:" >&2
        tail -n 20 "$band.log" >&2
        exit 1
    fi
done
echo "rendered in $(((SECONDS - started) / 60)) minutes"

finish=(blender -b --factory-startup --python-exit-code 1 --python stimuli/reference/finish.py
    -- "$passes")
read -ra numbers <"$committed/mapping.txt"
committed_mapping=(--fit "${numbers[@]}")
if ((compare_only)); then
    "${finish[@]}" "$out" "${committed_mapping[@]}" \
        --compare "$committed/reference.bmp" "${region[@]}"
    exit
fi
mkdir -p "$out"
if ((refit)); then
    "${finish[@]}" "$out"
else
    # Kept aside first, as the remake may write over it.
    cp "$committed/reference.bmp" "$scratch/committed.bmp"
    "${finish[@]}" "$out" "${committed_mapping[@]}"
    if ! cmp -s "$out/reference.bmp" "$scratch/committed.bmp"; then
        echo "make_reference.sh: the remade picture differs from the committed one" >&2
        exit 1
    fi
    echo "the remade picture is the committed one, byte for byte"
fi
echo "made in $(((SECONDS - started) / 60)) minutes"
