#!/usr/bin/env bash
# End-to-end cases for the stimulus tool, one per ctest entry: tool_test.sh CASE TOOL
set -euo pipefail

case_name=$1
tool=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/../support/tool_cases.sh"

# Little-endian 32-bit field of a file.
field32() {
    od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '
}

# Overwrites one byte with a value it does not already have.
flip_byte() {
    local file=$1 offset=$2
    local old
    old=$(od -An -tu1 -j "$offset" -N1 "$file" | tr -d ' ')
    printf "\\$(printf '%03o' $(((old + 1) % 256)))" |
        dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
}

levels=(00 05 10 15 20 25 30 35 40 45 50 55 60 100)

case $case_name in
export_then_check)
    run 0 export "$work/set"
    for level in "${levels[@]}"; do
        [[ $(stat -c %s "$work/set/Image$level.bmp") -eq 2204258 ]] || fail "Image$level.bmp size"
    done
    [[ $(field32 "$work/set/Image100.bmp" 38) -eq 2834 ]] || fail "reference resolution"
    [[ $(field32 "$work/set/Image05.bmp" 38) -eq 0 ]] || fail "test image resolution"
    [[ -z $(find "$work/set" -name '.*') ]] || fail "temporary files left behind"

    run 0 check "$work/set"
    for level in "${levels[@]}"; do
        grep -q "^Image$level " "$work/out" || fail "no table row for Image$level"
    done
    grep -q '^Image00 .* 255.00 .* 0.00 .* 255.00 .* 255 .* 0 .* 0.00 %$' "$work/out" ||
        fail "level 00 row is not solid magenta"
    grep -q 'holds a valid stimulus set' "$work/out" || fail "no verdict"

    # The exported reference makes the same set again, byte for byte.
    run 0 make "$work/set/Image100.bmp" "$work/again"
    for level in "${levels[@]}"; do
        cmp -s "$work/set/Image$level.bmp" "$work/again/Image$level.bmp" ||
            fail "make and export differ in Image$level.bmp"
    done
    ;;

tampered_set)
    run 0 export "$work/set"
    # The first stored row is the bottom one: byte 3 of it is the blue of pixel (1, 856).
    flip_byte "$work/set/Image35.bmp" $((54 + 3))
    rm "$work/set/Image60.bmp"
    head -c 1000 "$work/set/Image100.bmp" >"$work/set/Image10.bmp"
    cp "$work/set/Image05.bmp" "$work/set/Image65.bmp"
    run 1 check "$work/set"
    expect_err "Image35.bmp: pixel (1, 856) from the top left"
    expect_err "1 pixel(s) differ"
    expect_err "Image60.bmp: missing"
    expect_err "Image10.bmp: bitmap file size field says 2204258 bytes, the file has 1000"
    expect_err "Image65.bmp: not one of the set's fourteen levels"
    expect_err "is not a valid stimulus set: 4 problem(s)"
    grep -q '^Image100 ' "$work/out" || fail "the table leaves out the readable images"

    # Without a readable reference nothing can be compared, and the check says so.
    echo "not a bitmap" >"$work/set/Image100.bmp"
    run 1 check "$work/set"
    expect_err "Image100.bmp: bitmap file truncated"
    expect_err "no usable reference image"
    ;;

bad_input)
    run 1 check "$work/none"
    expect_err "is not a directory"
    expect_one_error_line

    echo "just text" >"$work/file"
    run 1 export "$work/file/set"
    expect_err "cannot use \"$work/file/set\" as a directory"
    expect_one_error_line

    run 1 make "$work/file" "$work/set"
    expect_err "bitmap file truncated"
    expect_one_error_line
    [[ -z $(ls -A "$work/set" 2>/dev/null) ]] || fail "a failed make left files"

    run 1 make "$work/missing.bmp" "$work/set"
    expect_err "cannot read \"$work/missing.bmp\""
    expect_one_error_line

    # A well-formed bitmap of one pixel is read, then refused as a reference.
    printf 'BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0' \
        >"$work/one.bmp"
    printf '\0\0\0\0\x04\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\xff\0' >>"$work/one.bmp"
    run 1 make "$work/one.bmp" "$work/set"
    expect_err "the reference image is 1 x 1 pixels, not 857 x 857"
    expect_one_error_line

    run 0 export "$work/set"
    run 1 make "$work/set/Image100.bmp" "$work/file"
    expect_err "cannot use \"$work/file\" as a directory"
    expect_one_error_line

    run 2 frobnicate
    run 2 check
    run 2 make "$work/set/Image100.bmp"
    ;;

interrupted_write)
    # The last image cannot be moved into place: a directory holds its name. The images
    # already in place must go again, so no set that looks complete is left.
    mkdir -p "$work/set/Image100.bmp"
    run 1 export "$work/set"
    expect_err "Image100.bmp"
    expect_one_error_line
    [[ $(ls -A "$work/set") == Image100.bmp ]] || fail "left behind: $(ls -A "$work/set")"
    ;;

*)
    fail "unknown case $case_name"
    ;;
esac
echo "ok: $case_name"
