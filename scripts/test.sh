#!/usr/bin/env bash
# Installs what is missing, builds into build/ and runs every test. Exits non-zero on any
# failure.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh --test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINTMETER_WERROR=ON
cmake --build build
# The browser edition's pages, which the web tests (label web) open in Chromium and Firefox.
scripts/web.sh build-web
# Every test but the proof on fresh roots (label fresh), which CI runs after this command. With
# TINTMETER_TEST_WEB=0 the web tests are left out (the pages are still built): CI's fresh roots
# set it, as they cannot reach the npm registry the tests' driver comes from.
excluded='^fresh$'
if [[ ${TINTMETER_TEST_WEB:-1} == 0 ]]; then
    echo "test.sh: web tests left out (TINTMETER_TEST_WEB=0)"
    excluded='^(fresh|web)$'
fi
ctest --test-dir build --output-on-failure --no-tests=error -j "$(nproc)" -LE "$excluded"

# CI runs the passes below on its own machine only; in the fresh roots it proves the command on,
# it sets TINTMETER_TEST_SANITIZERS=0 to keep within its time.
if [[ ${TINTMETER_TEST_SANITIZERS:-1} == 0 ]]; then
    echo "test.sh: sanitizer and fuzz passes left out (TINTMETER_TEST_SANITIZERS=0)"
    exit 0
fi

# The unit, widget, reliability and threshold tests once more, built with the address and
# undefined behaviour sanitizers (leaks included). The slow ones (label slow) run there at a tenth
# of their size, the plain pass above having run them whole, unless the caller sets
# TINTMETER_MONKEY_EVENTS and TINTMETER_SHUFFLE_RUNS itself (whole: 100000 and 1300000); so do
# the threshold group's coverage studies (TINTMETER_GROUP_STUDIES, TINTMETER_POOLED_STUDIES;
# whole: 1000 and 60).
#
# Built at -O1, the level the sanitizers' documentation gives for a reasonable speed: a fifth
# quicker to build than -O2, and the stacks it reports keep more of their frames (with line
# tables, as in the plain build).
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINTMETER_WERROR=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DTINTMETER_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="$sanitize"
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    TINTMETER_MONKEY_EVENTS=${TINTMETER_MONKEY_EVENTS:-10000} \
    TINTMETER_SHUFFLE_RUNS=${TINTMETER_SHUFFLE_RUNS:-130000} \
    TINTMETER_GROUP_STUDIES=${TINTMETER_GROUP_STUDIES:-100} \
    TINTMETER_POOLED_STUDIES=${TINTMETER_POOLED_STUDIES:-6} \
    ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$(nproc)" \
    -L '^(experiment|stimuli|window|grid|app|reliability|threshold)$' -LE '^e2e$'

# A bounded minute of fuzzing, built with clang's libFuzzer: the reader of bitmap files and the
# threshold tool's readers of answers, plain, labelled and jsPsych's CSV, sharing the minute.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINTMETER_WERROR=ON \
    -DCMAKE_CXX_COMPILER=clang++ -DTINTMETER_FUZZ=ON
cmake --build build-fuzz --target fuzzers
ctest --test-dir build-fuzz --output-on-failure --no-tests=error -L '^fuzz$'
