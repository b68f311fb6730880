#!/usr/bin/env bash
# The mixed model on a thousand observers of ten runs, timed beside lme4's glmer fitting the same
# class (the same model: intercept and rate of the level less 30, correlated, per observer), in
# turn, by farm-bench where it is installed, else once each. Prints each side's figures, so they
# can be seen to agree, and each side's time for the fit alone, as it measures it.
# Usage: bench/threshold_mixed.sh [BUILD_DIR]   (needs r-cran-lme4: scripts/deps.sh --test)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench/build.sh "$build" -- mixed_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/threshold/mixed_bench" write "$work/class.csv"
cat >"$work/glmer.R" <<'R'
suppressMessages(library(lme4))
d <- read.csv(commandArgs(TRUE)[1])
took <- system.time(m <- glmer(cbind(y, n - y) ~ I(level - 30) + (1 + I(level - 30) | observer),
                               family = binomial, data = d))[["elapsed"]]
b <- fixef(m); s <- attr(VarCorr(m)$observer, "stddev")
cat(sprintf("glmer: threshold %.4f, rate %.5f, sds %.4f %.5f, log-likelihood %.3f; fitted in %.2f s\n",
            30 - b[1] / b[2], b[2], s[1], s[2], as.numeric(logLik(m)), took))
R
"$build/bench/threshold/mixed_bench" fit "$work/class.csv"
Rscript "$work/glmer.R" "$work/class.csv"
if command -v farm-bench >/dev/null; then
    farm-bench -n 5 --timeout 600 --vs "Rscript $work/glmer.R $work/class.csv" -- \
        "$build/bench/threshold/mixed_bench" fit "$work/class.csv"
fi
