#!/usr/bin/env bash
# Makes the browser edition: one self-contained page, OUT_DIR/tintmeter.html (default
# build-web/), from the experiment's C++ compiled with emscripten, and beside it the
# experimenter's OUT_DIR/tintmeter-threshold.html from the threshold tool's; and the jsPsych
# plugin on the same core, OUT_DIR/jspsych-tintmeter.js (a classic script) and its npm package,
# OUT_DIR/jspsych-tintmeter-VERSION.tgz (docs/jspsych.md). Installs what it lacks with apt
# (emscripten: 3.1.6 on Debian 12, 3.1.69 on Debian 13).
# Each page and the script need no other file: hand them out as they are (docs/web.md).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-web}

packages=(emscripten cmake ninja-build python3 libboost-dev libeigen3-dev liblbfgspp-dev)
missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
if [[ ${#missing[@]} -gt 0 ]]; then
    sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi

# emscripten's JavaScript tools load acorn from Debian's node module directory, which a Node
# that did not come from Debian does not search by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Debian's emscripten carries its library cache prebuilt, but a newer emcc also writes into it
# as it links (the symbols of each library, a lock file). Where the user may not write there,
# emcc gets a cache of its own in the build directory: the same files, linked, in directories
# it may write to.
cache=$(em-config CACHE 2>/dev/null || true)
if [[ -z ${EM_CACHE:-} && -n $cache && -d $cache && ! -w $cache ]]; then
    if [[ ! -d $out/em-cache ]]; then
        mkdir -p "$out"
        cp -rs "$cache/." "$out/em-cache.partial"
        mv "$out/em-cache.partial" "$out/em-cache"
    fi
    export EM_CACHE=$PWD/$out/em-cache
fi

emcmake cmake -S web -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out" -j 2
# The plugin's package, for `npm install FILE` beside jspsych: made by `npm pack` where npm is
# at hand; elsewhere (a machine that only builds) the same gzipped tar of the package's folder
# under package/, as npm lays it out, without installing npm and the hundreds of packages it
# brings.
rm -f "$out"/jspsych-tintmeter-*.tgz
if command -v npm >/dev/null; then
    (cd "$out" && npm pack ./jspsych-tintmeter --silent >/dev/null)
else
    version=$(sed -n 's/^  "version": "\(.*\)",$/\1/p' "$out/jspsych-tintmeter/package.json")
    tar -C "$out/jspsych-tintmeter" --transform 's,^\.,package,' --sort=name --owner=0 --group=0 \
        --numeric-owner -czf "$out/jspsych-tintmeter-$version.tgz" .
fi
for file in "$out/tintmeter.html" "$out/tintmeter-threshold.html" "$out/jspsych-tintmeter.js" \
    "$out"/jspsych-tintmeter-*.tgz; do
    echo "$file: $(stat -c %s "$file") bytes"
done
