#!/usr/bin/env bash
# The stamp a Windows package carries against the sources in a throwaway checkout: the proof
# under Wine must refuse a package built from other program sources, and only from those.
# usage: stamp_test.sh STAMP_SCRIPT
set -euo pipefail
stamp=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
check() { "$stamp" check "$work/package.stamp" "$work/src" 2>"$work/said"; }

mkdir -p "$work/src/app" "$work/src/docs" "$work/src/tests"
cd "$work/src"
git init -q
echo 'int main() {}' >app/main.cpp
echo '# notes' >docs/notes.md
echo 'exit 0' >tests/a_test.sh
git add . && git -c user.name=t -c user.email=t@localhost commit -qm first

check && fail "a package with no stamp passed"
grep -q 'no stamp' "$work/said" || fail "no stamp, but said: $(cat "$work/said")"

"$stamp" "$work/src" >"$work/package.stamp"
check || fail "the stamp of these very sources was refused: $(cat "$work/said")"

# Docs and tests build no program: changed, committed or not, the package still stands.
echo 'more' >>docs/notes.md
echo 'exit 1' >tests/a_test.sh
check || fail "a change to docs or tests made the package stale: $(cat "$work/said")"

# A program source changed in the working tree, then committed, then changed back by a commit:
# stale until the sources are what the package was built from again.
echo 'int main() { return 1; }' >app/main.cpp
check && fail "an uncommitted change to a program source passed"
grep -q 'run scripts/windows.sh again' "$work/said" || fail "said: $(cat "$work/said")"
git -c user.name=t -c user.email=t@localhost commit -qam second
check && fail "a committed change to a program source passed"
echo 'int main() {}' >app/main.cpp
git -c user.name=t -c user.email=t@localhost commit -qam third
check || fail "the same sources at a later commit were refused: $(cat "$work/said")"
[[ $(git stash list) == "" ]] || fail "stamping left a stash behind"

# A file put back as it was (a picture remade, then its committed copy restored): same content,
# new inode, so git's index no longer matches it by its stat data. Stamping must see no change,
# and must not fail on it, as `git stash create` once did on its first call.
git update-index -q --refresh
sleep 1 # past the index's own second, where git would look at the content whatever the stat says
cp -a docs/notes.md "$work/notes.md"
echo 'remade' >docs/notes.md
rm docs/notes.md
cp -a "$work/notes.md" docs/notes.md
"$stamp" "$work/src" >/dev/null 2>"$work/said" ||
    fail "stamping failed on a file put back as it was: $(cat "$work/said")"
check || fail "a file put back as it was made the package stale: $(cat "$work/said")"

# Stamping only reads: it works while another git command holds the index, and a program source
# taken out of the tree is a change like any other.
echo "more notes" >>docs/notes.md
touch .git/index.lock
"$stamp" "$work/src" >/dev/null 2>"$work/said" ||
    fail "stamping failed beside a held index lock: $(cat "$work/said")"
check || fail "a check beside a held index lock failed: $(cat "$work/said")"
rm .git/index.lock
rm app/main.cpp
check && fail "a deleted program source passed"
git checkout -q -- app/main.cpp

# Outside a checkout nothing can be compared: the check says so and lets the proof go on.
rm -rf .git
check || fail "outside a checkout the check failed: $(cat "$work/said")"
grep -q 'no git checkout' "$work/said" || fail "said: $(cat "$work/said")"
echo "stamp: every case as expected"
