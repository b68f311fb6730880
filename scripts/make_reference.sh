#!/usr/bin/env bash
# Remakes the reference photograph from its scene: installs Blender (Debian 12's 3.4.1) and
# NumPy with apt if they are missing, renders stimuli/reference/scene.py with Cycles on the CPU,
# maps its colours with stimuli/reference/finish.py and writes the stored picture and its mask.
#
#   scripts/make_reference.sh [OUT_DIR]                   # the whole picture, into OUT_DIR
#   scripts/make_reference.sh --region X0 Y0 X1 Y1 [OUT_DIR]
#
# OUT_DIR defaults to stimuli/reference, replacing the committed files; the figure and
# checksum tests then say whether the new picture may stay. --region renders only that part of
# the frame (pixels from the top left, end exclusive), maps it with the committed mapping
# (stimuli/reference/mapping.txt) and compares it with the committed picture pixel for pixel:
# a check that this machine still makes the same picture, in a fraction of the time.
#
# The settings below made the committed picture; BLENDER_THREADS (default 2) sets the threads.
# Two renders on one machine have differed in a few pixels by one level, and the fit of a full
# remake follows such differences, so compare with --region (0 0 857 857 for the whole frame),
# which maps with the committed numbers.
set -euo pipefail
cd "$(dirname "$0")/.."

size=857
samples=512
threshold=0.006
region=()
if [[ "${1:-}" == "--region" ]]; then
    region=("$2" "$3" "$4" "$5")
    shift 5
fi
out=$(realpath -m "${1:-stimuli/reference}")

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
if ! command -v blender >/dev/null || ! blender -b --factory-startup \
        --python-expr 'import numpy' >/dev/null 2>&1; then
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 \
        install -y --no-install-recommends blender python3-numpy
fi

passes=$(mktemp -d)
trap 'rm -rf "$passes"' EXIT
mkdir -p "$out"
started=$SECONDS
render=(nice -n 10 blender -b --factory-startup --python-exit-code 1 -t "${BLENDER_THREADS:-2}"
    --python stimuli/reference/scene.py -- "$passes" --size "$size" --samples "$samples"
    --threshold "$threshold")
finish=(blender -b --factory-startup --python-exit-code 1 --python stimuli/reference/finish.py -- "$passes" "$out")
log=$passes/render.log
if [[ ${#region[@]} -gt 0 ]]; then
    "${render[@]}" --region "${region[@]}" >"$log" 2>&1 || { tail -n 20 "$log" >&2; exit 1; }
    # shellcheck disable=SC2046 # the mapping's numbers are separate arguments
    "${finish[@]}" --fit $(cat stimuli/reference/mapping.txt) \
        --compare stimuli/reference/reference.bmp "${region[@]}"
else
    "${render[@]}" >"$log" 2>&1 || { tail -n 20 "$log" >&2; exit 1; }
    "${finish[@]}"
fi
echo "made in $(((SECONDS - started) / 60)) minutes"
