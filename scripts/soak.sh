#!/usr/bin/env bash
# Soak: the built game in a private virtual display under a storm of random key
# presses for [seconds] (default 90), its memory sampled once a second. Passes
# when it never crashed, its resident memory stayed within 1 MiB of the level
# after warm-up, the hero stayed on the map, every log START has its END and Esc
# ended it with status 0. Further arguments go to tests/e2e/soak.py (--seed N,
# --rss-bound KIB, --json FILE). Uses the build in build/ (TAVO_BUILD_DIR).
#   scripts/soak.sh            # the short run the test command makes
#   scripts/soak.sh 1800       # the long run
#   scripts/soak.sh --seed 7   # 90 s of the storm that seed makes
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${TAVO_BUILD_DIR:-$ROOT/build}
SECONDS_OF_STORM=90
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
    SECONDS_OF_STORM=$1
    shift
fi

if [[ ! -x $BUILD_DIR/tavo ]]; then
    echo "soak: $BUILD_DIR/tavo is missing; build first (scripts/build.sh)" >&2
    exit 2
fi

export TAVO_EXE=$BUILD_DIR/tavo
export TAVO_RUN_DIR=$BUILD_DIR/run
export TAVO_GLYPHS=$BUILD_DIR/tests/e2e/tavo_glyphs
export TAVO_E2E_ARTIFACTS=${TAVO_E2E_ARTIFACTS:-$BUILD_DIR/soak-artifacts}
exec python3 "$ROOT/tests/e2e/soak.py" --seconds "$SECONDS_OF_STORM" "$@"
