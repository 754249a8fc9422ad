#!/usr/bin/env bash
# Counts the instructions of 1,000 frames of the frame body under valgrind's
# callgrind, headless (bench/frame_profile): once for the game's frame
# (GameEngine::runFrame) and once for the same library calls with no engine.
# Instruction counts hardly move between runs, unlike times on a shared machine.
# Prints both totals, their ratio, the top functions of the game's frame and
# how its instructions split between our code and the library.
#   scripts/callgrind.sh [FRAMES]   (default 1000)
# TAVO_BENCH_BUILD_DIR picks the build folder (default build-bench); the
# callgrind.out.* files stay there for callgrind_annotate or kcachegrind.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${TAVO_BENCH_BUILD_DIR:-$ROOT/build-bench}
FRAMES=${1:-1000}

command -v valgrind >/dev/null || { echo "callgrind: valgrind is missing (scripts/setup.sh test installs it)" >&2; exit 1; }
cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DTAVO_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" -j 2 --target frame_profile >/dev/null

for side in ours floor; do
    echo "callgrind: $FRAMES frames, $side" >&2
    valgrind --tool=callgrind --callgrind-out-file="$BUILD_DIR/callgrind.out.$side" \
        --toggle-collect='*profiledFrames*' \
        "$BUILD_DIR/bench/frame_profile" "$side" "$FRAMES" >/dev/null 2>"$BUILD_DIR/callgrind.log.$side"
    callgrind_annotate --threshold=100 "$BUILD_DIR/callgrind.out.$side" >"$BUILD_DIR/callgrind.top.$side"
done

python3 - "$BUILD_DIR" "$FRAMES" <<'PY'
import re
import sys

build, frames = sys.argv[1], int(sys.argv[2])
line_re = re.compile(r"^\s*([\d,]+) \(\s*[\d.]+%\)\s+(.*)$")


def read(side):
    total, functions = 0, []
    with open(f"{build}/callgrind.top.{side}") as f:
        for line in f:
            m = line_re.match(line)
            if not m:
                continue
            count, what = int(m.group(1).replace(",", "")), m.group(2)
            if "PROGRAM TOTALS" in what:
                total = count
            else:
                functions.append((count, what))
    return total, functions


def owner(what):
    if "liballeg" in what:
        return "library (liballeg)"
    if "frame_profile]" in what:
        return "ours (tavo code)"
    return "C and C++ runtime"


ours_total, ours_functions = read("ours")
floor_total, _ = read("floor")
print(f"\nInstructions, {frames} frames of the frame body (callgrind, headless)")
print(f"  game frame (GameEngine::runFrame)   {ours_total:>15,}   {ours_total / frames:>12,.0f} per frame")
print(f"  library floor (same calls, no engine) {floor_total:>13,}   {floor_total / frames:>12,.0f} per frame")
print(f"  ratio game / floor                  {ours_total / floor_total:>15.4f}")
print(f"  our code adds                       {ours_total - floor_total:>15,}   "
      f"{(ours_total - floor_total) / frames:>12,.0f} per frame")

split = {}
for count, what in ours_functions:
    split[owner(what)] = split.get(owner(what), 0) + count
print("\nWhere the game frame's instructions go")
for name, count in sorted(split.items(), key=lambda kv: -kv[1]):
    print(f"  {name:24} {count:>15,}  {100.0 * count / ours_total:6.2f}%")

print("\nTop functions of the game frame (exclusive)")
for count, what in ours_functions[:15]:
    name = re.sub(r"^\?\?\?:", "", what)
    name = re.sub(r"\(.*\) \[", " [", name) if len(name) > 90 else name
    print(f"  {count:>13,}  {100.0 * count / ours_total:6.2f}%  {name[:100]}")
PY
