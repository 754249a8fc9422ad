#!/usr/bin/env bash
# Every test, in stages; the first failing stage stops the run.
#   1. packages    install what is missing (scripts/setup.sh test)
#   2. format      every C++ file follows .clang-format (scripts/check-format.sh)
#   3. build       configure and build everything into build/
#   4. tests       unit tests and end-to-end tests (the real game in Xvfb)
#   5. sanitizers  every test again under ASan+UBSan, the timer and frame-loop ones under TSan
#   6. fuzz        each libFuzzer target for 40 s (some a share of it, see scripts/fuzz.sh),
#                  then its corpus replayed under valgrind; the long runs are made by hand
#   7. soak        the real game under a 90 s storm of random keys, memory sampled
# Needs no display and no running service: the end-to-end tests start their own X server.
#
# Usage: scripts/test.sh            the whole run (what CI runs, .ci/run)
#        scripts/test.sh --quick    stages 1 to 4 only, for day-to-day work
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${TAVO_BUILD_DIR:-$ROOT/build}

# Line tables only (-g1): enough for backtraces, sanitizer reports and valgrind,
# and a quarter less compile time than full debugging information, over the four
# builds of a run. The other build scripts take the same flags from here.
export TAVO_RELWITHDEBINFO_FLAGS=${TAVO_RELWITHDEBINFO_FLAGS:-"-O2 -g1 -DNDEBUG"}

QUICK=0
case ${1:-} in
    "") ;;
    --quick) QUICK=1 ;;
    *)
        echo "usage: $0 [--quick]" >&2
        exit 2
        ;;
esac

stage() {
    echo
    echo "=== $* ==="
}

stage_packages() {
    stage "packages"
    "$ROOT/scripts/setup.sh" test
}

stage_format() {
    stage "format"
    "$ROOT/scripts/check-format.sh"
}

stage_build() {
    stage "build ($BUILD_DIR)"
    # Asked for explicitly: a missing test or benchmark library is an error here.
    cmake -S "$ROOT" -B "$BUILD_DIR" -DTAVO_BUILD_TESTS=ON -DTAVO_BUILD_BENCH=ON \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$TAVO_RELWITHDEBINFO_FLAGS" >/dev/null
    cmake --build "$BUILD_DIR" -j "$(nproc)"
}

stage_tests() {
    stage "unit and end-to-end tests"
    # The end-to-end tests are marked RUN_SERIAL, so they run alone while the
    # unit tests share the cores.
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
}

stage_sanitizers() {
    stage "sanitizers (build-asan, build-tsan)"
    "$ROOT/scripts/sanitize.sh"
}

stage_fuzz() {
    stage "fuzz (build-fuzz, 40 s per target)"
    "$ROOT/scripts/fuzz.sh" 40
}

stage_soak() {
    stage "soak (90 s of random keys in Xvfb)"
    TAVO_BUILD_DIR=$BUILD_DIR "$ROOT/scripts/soak.sh" 90
}

stage_packages
stage_format
stage_build
stage_tests
if ((QUICK)); then
    echo
    echo "=== quick run passed (format, build, unit and end-to-end tests) ==="
    exit 0
fi
stage_sanitizers
stage_fuzz
stage_soak
echo
echo "=== all stages passed ==="
