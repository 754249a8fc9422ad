#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them: every part of a frame is timed
# in alternation with the library's floor for it, and the table printed at the
# end gives the time per frame and the ratios ours / library floor and
# library floor / memcpy.
#   scripts/bench.sh [ROUNDS]      ROUNDS runs of every benchmark (default 3), spread
#                                  in random order over the whole run; the table shows
#                                  how the ratios move between them
# TAVO_BENCH_BUILD_DIR picks the build folder (default build-bench), and
# TAVO_BENCH_MIN_TIME the seconds spent on each benchmark per round (default 0.5).
# The raw results stay in the build folder as bench.json, the medians as
# bench-summary.json; with TAVO_BENCH_PLOT=FILE.png the plot of a frame's parts
# (docs/performance-frame.png) is drawn from them too.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${TAVO_BENCH_BUILD_DIR:-$ROOT/build-bench}
ROUNDS=${1:-3}
MIN_TIME=${TAVO_BENCH_MIN_TIME:-0.5}

cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DTAVO_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" -j 2 --target bench_frame bench_level bench_characters bench_json \
    bench_script bench_story bench_path >/dev/null

json=$BUILD_DIR/bench.json
echo "bench: $ROUNDS rounds of every benchmark, ${MIN_TIME}s each (the library's frame takes a core)" >&2
"$BUILD_DIR/bench/bench_frame" \
    --benchmark_repetitions="$ROUNDS" \
    --benchmark_enable_random_interleaving=true \
    --benchmark_min_time="$MIN_TIME" \
    --benchmark_out="$json" --benchmark_out_format=json \
    --benchmark_format=console >/dev/null
python3 "$ROOT/scripts/bench_table.py" "$json" --summary "$BUILD_DIR/bench-summary.json"
if [[ -n ${TAVO_BENCH_PLOT:-} ]]; then
    cmake --build "$BUILD_DIR" -j 2 --target font_glyphs >/dev/null
    python3 "$ROOT/scripts/plot_frame.py" "$BUILD_DIR/bench-summary.json" \
        "$BUILD_DIR/bench/font_glyphs" "$TAVO_BENCH_PLOT"
fi

# Map worlds: the camera's render, reading a map, a door, 500 walking characters, a JSON
# map, map scripts, a walk's plan. Each line's ratio is ours against its floor (see
# bench/LevelBench.cpp, CharacterBench.cpp, JsonReadBench.cpp, ScriptBench.cpp,
# StoryBench.cpp, PathBench.cpp).
echo
echo "map worlds (median of per-turn ratios, ours / floor):"
for bench in bench_level bench_characters bench_json bench_script bench_story bench_path; do
    (cd "$BUILD_DIR/run" && "$BUILD_DIR/bench/$bench" --benchmark_min_time="$MIN_TIME" \
        --benchmark_format=console 2>/dev/null) |
        sed -n 's/^\([a-z_]*\/[a-z0-9_]*\)[^ ]* .*a_us=\([0-9.k]*\).*b_us=\([0-9.k]*\).* ratio=\([0-9.m]*\).*/  \1: ours \2 us, floor \3 us, ratio \4/p'
done
