#!/usr/bin/env bash
# Makes the pristine Debian root that fresh_root_test.sh copies for every run, unless it is
# made already: `debootstrap --variant=minbase RELEASE` from this machine's Debian mirror, into
# TINTMETER_ROOT_CACHE (default /var/cache/tintmeter/roots)/RELEASE. debootstrap writes into a
# scratch directory that replaces the cached root only when complete, so an interrupted run
# never leaves half a root to be copied; a lock makes a second caller wait for the first, so CI
# can start making the roots early, beside other work, and the test take them when it comes.
#
# usage: pristine_root.sh RELEASE      (bookworm or trixie; needs root)
#        pristine_root.sh --mirror     prints the mirror the roots are made from
set -euo pipefail

# The mirror this machine's apt uses for Debian itself (not its security or third-party lines).
mirror() {
    local uri
    uri=$(grep -hoE 'https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list.d/*.sources \
        /etc/apt/sources.list 2>/dev/null | head -n1 | tr -d ' ' || true) # either file may be absent
    echo "${uri:-http://deb.debian.org/debian}"
}

if [[ $1 == --mirror ]]; then
    mirror
    exit 0
fi
release=$1
cache=${TINTMETER_ROOT_CACHE:-/var/cache/tintmeter/roots}
pristine=$cache/$release

mkdir -p "$cache"
exec 9>"$pristine.lock"
flock 9
[[ -x $pristine/usr/bin/apt-get ]] && exit 0
started=$SECONDS
log=$(mktemp)
trap 'rm -f "$log"' EXIT
rm -rf "$pristine.new"
if ! debootstrap --variant=minbase "$release" "$pristine.new" "$(mirror)" >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "pristine_root.sh: debootstrap $release failed" >&2
    exit 1
fi
rm -rf "$pristine"
mv "$pristine.new" "$pristine"
echo "ok: made the $release root with debootstrap ($((SECONDS - started)) s)"
