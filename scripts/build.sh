#!/usr/bin/env bash
# Installs what building and playing need when it is missing, configures and builds
# into build/ (optimised with debug information unless CMAKE_BUILD_TYPE says otherwise).
#   scripts/build.sh             everything the configure found the libraries for
#                                (the tests with GoogleTest, the benchmarks with Benchmark)
#   scripts/build.sh TARGET...   only those targets, e.g. `tavo art`
# TAVO_BUILD_DIR picks another build folder.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${TAVO_BUILD_DIR:-$ROOT/build}

"$ROOT/scripts/setup.sh"

configure_args=(-S "$ROOT" -B "$BUILD_DIR")
if [[ -n ${CMAKE_BUILD_TYPE:-} ]]; then
    configure_args+=(-DCMAKE_BUILD_TYPE="$CMAKE_BUILD_TYPE")
fi
cmake "${configure_args[@]}" >/dev/null
build_args=(--build "$BUILD_DIR" -j "$(nproc)")
if (($# > 0)); then
    build_args+=(--target "$@")
fi
cmake "${build_args[@]}"
