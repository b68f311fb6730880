#!/usr/bin/env bash
# What a build of the programs was made from, so that a package can be told from one built from
# other sources:
#
#   scripts/source_stamp.sh [SOURCE_DIR]            prints the stamp of the sources as they stand
#   scripts/source_stamp.sh check STAMP [SOURCE_DIR] exit 0 when STAMP is theirs, else 1 saying
#                                                    what the package was built from
#
# A stamp is two lines: the commit checked out, and a fingerprint of every tracked file the
# programs are built from as it stands in the working tree, uncommitted changes included; docs,
# tests, benchmarks and CI do not count, as no program is built from them. Outside a git
# checkout there is nothing to stamp: exit 2, and a check says so on stderr and passes.
set -euo pipefail

stamp_of() {
    local dir=$1 head listing hashes file files=() present=() absent=()
    git -C "$dir" rev-parse --git-dir >/dev/null 2>&1 || return 2
    head=$(git -C "$dir" rev-parse HEAD) || return 1
    # Each program file git tracks, hashed as it stands in the working tree. Only reads: no index
    # refresh, no object written, no lock taken, so the stamp does not depend on the index being
    # up to date (a file put back as it was leaves it stale), and can be made beside any other
    # git command on the checkout, or where this user may not write to it. A file deleted from
    # the tree counts as a change too. (No tracked name holds a line break.)
    listing=$(git -C "$dir" -c core.quotePath=false ls-files) || return 1
    mapfile -t files < <(grep -vE '^(docs|tests|bench|\.ci)/|\.md$' <<<"$listing")
    for file in "${files[@]}"; do
        if [[ -e $dir/$file ]]; then
            present+=("$file")
        else
            absent+=("absent $file")
        fi
    done
    hashes=$(printf '%s\n' "${present[@]}" | git -C "$dir" hash-object --stdin-paths) || return 1
    echo "commit $head"
    echo "sources $({
        paste -d' ' <(echo "$hashes") <(printf '%s\n' "${present[@]}")
        printf '%s\n' "${absent[@]}"
    } | sha256sum | cut -d' ' -f1)"
}

if [[ ${1:-} == check ]]; then
    stamp_file=$2
    source_dir=${3:-$(dirname "$0")/..}
    code=0
    now=$(stamp_of "$source_dir") || code=$?
    if ((code == 2)); then
        echo "note: $source_dir is no git checkout; the package's sources are not checked" >&2
        exit 0
    elif ((code != 0)); then
        echo "the sources in $source_dir could not be stamped (git failed, above)" >&2
        exit 1
    fi
    if [[ ! -f $stamp_file ]]; then
        echo "no stamp $stamp_file: the package was made before packages were stamped;" \
            "run scripts/windows.sh again" >&2
        exit 1
    fi
    if [[ $(grep '^sources ' "$stamp_file") != "$(grep '^sources ' <<<"$now")" ]]; then
        echo "the package was built from other sources than these (it was built at" \
            "$(sed -n 's/^commit //p' "$stamp_file"), they are at $(sed -n 's/^commit //p' \
            <<<"$now") with any changes since): run scripts/windows.sh again" >&2
        exit 1
    fi
    exit 0
fi
stamp_of "${1:-$(dirname "$0")/..}"
