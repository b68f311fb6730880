#!/usr/bin/env bash
# `cpack -G DEB` makes a package that names what the program needs at run time, unpacks into
# the same tree as `cmake --install`, would install on this system, and that lintian finds no
# error in.
# Usage: deb_test.sh BUILD_DIR APP_ID VERSION ICON_SIZE...
set -euo pipefail
source "$(dirname "$0")/installed_tree.sh"

build=$1
app_id=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$work/tintmeter_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || { ls "$work" >&2; fail "no package named $(basename "$deb")"; }

field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == tintmeter ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version)"
[[ $(field Architecture) == $(dpkg --print-architecture) ]] || fail "Architecture"
[[ -n $(field Maintainer) && -n $(field Description) ]] || fail "Maintainer or Description empty"

# Every shared library the program links must come from a package it depends on; and three
# needs no linker sees: Qt's X11 platform plugin, loaded at run time, and the window's Latin and
# Japanese fonts. Qt's Wayland plugin is recommended, so apt brings it in by default.
depends=$(field Depends)
listed_in() { sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$2" | grep -qxF "$1"; }
depends_on() { listed_in "$1" "$depends"; }
listed_in qt6-wayland "$(field Recommends)" || fail "Recommends lacks qt6-wayland: $(field Recommends)"
mkdir "$work/root"
dpkg-deb --extract "$deb" "$work/root"
needed_packages=(qt6-qpa-plugins fonts-dejavu-core fonts-ipafont-gothic)
multiarch=$(dpkg-architecture --query DEB_HOST_MULTIARCH)
while read -r library; do
    owner=$(dpkg-query --search "*/$multiarch/$library" | head -n1 | cut -d: -f1)
    [[ -n $owner ]] || fail "no installed package holds $library"
    needed_packages+=("$owner")
done < <(objdump -p "$work/root/usr/bin/tintmeter" "$work/root/usr/bin/tintmeter-threshold" |
    awk '$1 == "NEEDED" { print $2 }' | sort -u)
for package in "${needed_packages[@]}"; do
    depends_on "$package" || fail "Depends lacks $package: $depends"
done

check_installed_tree "$work/root/usr" "$app_id" "$version" "${@:4}"
dpkg-deb --contents "$deb" | awk '$2 != "root/root" { bad = 1; print } END { exit bad }' ||
    fail "files not owned by root"

# apt resolves the dependencies against this system's packages without installing anything.
apt-get install --simulate --quiet "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt cannot install the package"; }

# lintian's warnings are matters of taste and policy details; its errors are real faults.
# (--tag-display-limit 0, not --no-tag-display-limit, which the lintian of Debian 13 deprecates.)
lintian --fail-on error --tag-display-limit 0 "$deb" 2>/dev/null || fail "lintian reports errors"
echo "package $(basename "$deb") is complete and valid"
