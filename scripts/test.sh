#!/usr/bin/env bash
# Every test, in stages; the first failing stage stops the run.
#   1. packages    install what is missing
#   2. build       configure and build everything into build/
#   3. tests       unit tests and end-to-end tests (the real game in Xvfb)
#   4. sanitizers  every test again under ASan+UBSan, the timer and frame-loop ones under TSan
#   5. fuzz        each libFuzzer target for 60 s, then its corpus replayed under valgrind
#   6. soak        the real game under a 90 s storm of random keys, memory sampled
# Needs no display and no running service: the end-to-end tests start their own X server.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${TAVO_BUILD_DIR:-$ROOT/build}

stage() {
    echo
    echo "=== $* ==="
}

stage_packages() {
    stage "packages"
    "$ROOT/scripts/setup.sh"
}

stage_build() {
    stage "build ($BUILD_DIR)"
    cmake -S "$ROOT" -B "$BUILD_DIR" >/dev/null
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
    stage "fuzz (build-fuzz, 60 s per target)"
    "$ROOT/scripts/fuzz.sh" 60
}

stage_soak() {
    stage "soak (90 s of random keys in Xvfb)"
    TAVO_BUILD_DIR=$BUILD_DIR "$ROOT/scripts/soak.sh" 90
}

stage_packages
stage_build
stage_tests
stage_sanitizers
stage_fuzz
stage_soak
echo
echo "=== all stages passed ==="
