#!/usr/bin/env bash
# `cmake --install` into a fresh prefix puts the program, its desktop entry, icons and
# metadata where a desktop looks for them.
# Usage: install_test.sh BUILD_DIR APP_ID VERSION ICON_SIZE...
set -euo pipefail
source "$(dirname "$0")/installed_tree.sh"

build=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/usr" >"$work/install.log" ||
    { cat "$work/install.log" >&2; fail "cmake --install"; }
check_installed_tree "$work/usr" "$@"
echo "installed tree is complete and valid"
