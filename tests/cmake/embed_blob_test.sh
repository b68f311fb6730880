#!/usr/bin/env bash
# The assembler file that takes a blob into the program assembles for every object format GCC
# and Clang write (ELF, COFF, Mach-O; 32 and 64 bits), names the blob as C code on that platform
# expects, and stops the build when the blob is not the size stated, whole or cut out of a
# larger file. Assembled here with Clang, which targets them all.
# Usage: embed_blob_test.sh TEMPLATE
set -euo pipefail

template=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
blob=$work/blob.bin
head -c 1000 /dev/urandom >"$blob"
failed=0

# source NAME INCBIN SIZE: the template filled in as the build fills it in.
source_file() {
    sed -e "s|@symbol@|test_blob|g" -e "s|@incbin@|$2|" -e "s|@size@|$3|g" "$template" \
        >"$work/$1.S"
}
source_file whole "\"$blob\"" 1000
source_file whole_too_large "\"$blob\"" 999
source_file whole_too_small "\"$blob\"" 1001
source_file cut "\"$blob\", 100, 500" 500
source_file cut_past_the_end "\"$blob\", 900, 500" 500

# target:the name C code sees
for case in x86_64-linux-gnu:test_blob aarch64-linux-gnu:test_blob i686-linux-gnu:test_blob \
    x86_64-w64-windows-gnu:test_blob i686-w64-windows-gnu:_test_blob \
    x86_64-apple-macos11:_test_blob arm64-apple-macos11:_test_blob; do
    target=${case%%:*}
    name=${case#*:}
    for good in whole cut; do
        object=$work/$target-$good.o
        if ! clang -target "$target" -c "$work/$good.S" -o "$object" 2>"$work/err"; then
            echo "FAIL: $target, $good blob: $(cat "$work/err")" >&2
            failed=1
            continue
        fi
        # A global symbol in a read-only data section (R, or S for Mach-O's constant section).
        if ! llvm-nm "$object" | grep -Eq "^[0-9a-f]+ [RS] $name\$"; then
            echo "FAIL: $target, $good blob: no read-only global $name in" \
                "$(llvm-nm "$object" | tr '\n' ';')" >&2
            failed=1
        fi
    done
    for bad in whole_too_large whole_too_small cut_past_the_end; do
        if clang -target "$target" -c "$work/$bad.S" -o "$work/bad.o" 2>/dev/null; then
            echo "FAIL: $target: a blob of the wrong size ($bad) was taken in" >&2
            failed=1
        fi
    done
done

# ELF records the size, so the symbol covers exactly the bytes asked for.
sizes=
for object in "$work/x86_64-linux-gnu-whole.o" "$work/x86_64-linux-gnu-cut.o"; do
    read -r _ size _ _ < <(llvm-nm -S "$object" | grep ' test_blob$')
    sizes+="$((16#$size)) "
done
if [[ $sizes != "1000 500 " ]]; then
    echo "FAIL: the symbols cover $sizes bytes, wanted 1000 and 500" >&2
    failed=1
fi
exit $failed
