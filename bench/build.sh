#!/usr/bin/env bash
# Configures BUILD_DIR and builds the named benchmark targets in it, for the scripts beside it.
# Configures every time, not only when the directory is new: a directory left by an older
# checkout, a configure that stopped half-way, or one made before Qt Test or Google Benchmark
# were installed would otherwise stop the build with an unknown target. A directory made by
# another generator or from another checkout is started afresh.
#
# Usage: bench/build.sh BUILD_DIR [CMAKE_OPTION ...] -- TARGET ...
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
shift
options=()
while [[ $1 != -- ]]; do
    options+=("$1")
    shift
done
shift

cache=$build/CMakeCache.txt
if [[ -f $cache ]]; then
    generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$cache")
    source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
    if [[ $generator != Ninja || $(realpath -m "$source") != "$(pwd -P)" ]]; then
        echo "bench: $build was configured by $generator from $source; configuring it afresh"
        rm -rf "$cache" "$build/CMakeFiles"
    fi
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake -S . -B "$build" -G Ninja "${options[@]}" >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
missing=$(sed -n 's/^-- \(Benchmarks not built: .*\)/\1/p' "$log")
if [[ -n $missing ]]; then
    echo "bench: $missing" >&2
    exit 1
fi
if ! cmake --build "$build" --target "$@" >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi
