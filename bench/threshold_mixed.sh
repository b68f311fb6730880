#!/usr/bin/env bash
# The mixed model on a thousand observers of ten runs, timed beside lme4's glmer fitting the same
# class (the same model: intercept and rate of the level less 30, correlated, per observer), in
# turn, by farm-bench where it is installed, else once each. Prints each side's figures, so they
# can be seen to agree, and each side's time for the fit alone, as it measures it. The goals:
# under 10 s, and at most a quarter of glmer's time; exits 3 when one is missed.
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
ours=$("$build/bench/threshold/mixed_bench" fit "$work/class.csv")
theirs=$(Rscript "$work/glmer.R" "$work/class.csv" 2>/dev/null)
echo "$ours"
echo "$theirs"
if command -v farm-bench >/dev/null; then
    farm-bench -n 5 --timeout 600 --vs "Rscript $work/glmer.R $work/class.csv" -- \
        "$build/bench/threshold/mixed_bench" fit "$work/class.csv"
fi
ours_s=$(sed -n 's/.*fitted with intervals in \([0-9.]*\) s$/\1/p' <<<"$ours")
theirs_s=$(sed -n 's/.*fitted in \([0-9.]*\) s$/\1/p' <<<"$theirs")
if awk -v a="$ours_s" -v b="$theirs_s" 'BEGIN { exit !(a < 10 && a <= b / 4) }'; then
    echo "goal met: the mixed model in $ours_s s, glmer's fit alone $theirs_s s"
else
    echo "goal missed: the mixed model in $ours_s s, glmer's fit alone $theirs_s s (under 10 s and a quarter of glmer's asked)"
    exit 3
fi
