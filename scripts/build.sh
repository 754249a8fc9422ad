#!/usr/bin/env bash
# Installs what is missing, configures and builds everything into build/
# (optimised with debug information unless CMAKE_BUILD_TYPE says otherwise).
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
cmake --build "$BUILD_DIR" -j "$(nproc)"
