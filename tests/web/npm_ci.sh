#!/usr/bin/env bash
# Installs the web tests' dependencies, puppeteer-core (which downloads no browser) and jsPsych,
# from the committed lock into DIR/node_modules with `npm ci`; again only when the lock has
# changed.
# Usage: npm_ci.sh SOURCE_DIR DIR
set -euo pipefail
source_dir=$1
dir=$2

for tool in node npm; do
    if ! command -v "$tool" >/dev/null; then
        echo "npm_ci.sh: no $tool on PATH (scripts/deps.sh --test installs it)" >&2
        exit 1
    fi
done
mkdir -p "$dir"
stamp="$dir/lock.sha256"
want=$(sha256sum "$source_dir/package-lock.json" | cut -d' ' -f1)
if [[ -f $stamp && $(cat "$stamp") == "$want" && -d $dir/node_modules/puppeteer-core ]]; then
    exit 0
fi
cp "$source_dir/package.json" "$source_dir/package-lock.json" "$dir/"
rm -f "$stamp"
# No install scripts: puppeteer-core and jsPsych have none, and none of their dependencies
# needs one.
(cd "$dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
echo "$want" >"$stamp"
