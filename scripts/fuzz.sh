#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz) and runs each for a bounded
# time on a copy of its seed corpus, one after the other; any crash, leak, hang or
# broken check fails the run and leaves the input in build-fuzz/fuzz-artifacts/.
# Then every input the fuzzer kept is replayed under valgrind through a build
# without sanitizers: the library is not instrumented, so only valgrind sees a
# read or write of its own outside a block.
#
# Usage: scripts/fuzz.sh [seconds per target]      (default 60; fuzz_session takes half
#        of that when other targets run too, fuzz_tmx and fuzz_tmj half each when
#        both run, fuzz_script a sixth, taken from fuzz_game_ini, and fuzz_story half,
#        taken from fuzz_model, and fuzz_save a sixth, taken from fuzz_game_world;
#        see seconds_for)
# Environment: TAVO_FUZZ_TARGETS (default: all eleven), TAVO_FUZZ_KEEP=<folder> keeps
#              the grown corpora and logs there (the repository's corpora are never
#              written), TAVO_JOBS (build jobs, default 2), TAVO_RELWITHDEBINFO_FLAGS
#              (compile flags, default "-O2 -g -DNDEBUG"; scripts/test.sh passes -g1).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=$ROOT/build-fuzz
SECONDS_PER_TARGET=${1:-60}
TARGETS=(${TAVO_FUZZ_TARGETS:-fuzz_game_ini fuzz_game_world fuzz_picture fuzz_model fuzz_tmx fuzz_tmj fuzz_characters fuzz_session fuzz_script fuzz_story fuzz_save})
JOBS=${TAVO_JOBS:-2}
RELWITHDEBINFO_FLAGS=${TAVO_RELWITHDEBINFO_FLAGS:-"-O2 -g -DNDEBUG"}

# The fuzzing time of one target. fuzz_session's every input runs a whole map world,
# and replaying its corpus under valgrind takes about half as long as fuzzing
# it: run beside the others it gets half the time, so that it adds about a minute and
# a half to the test command's fuzz stage. Run alone it gets all of it.
# The map reader's two forms, XML (fuzz_tmx) and JSON (fuzz_tmj), share one
# target's time when both run, so that adding the JSON form kept the total.
# fuzz_script gets a sixth beside the others, taken from fuzz_game_ini (whose
# small reader its seconds cover long before they end), so the stage's total
# stays as it was. fuzz_story (scripts in a running map world, an input a whole
# session like fuzz_session's) gets half, taken from fuzz_model, whose small
# queue model its half covers. fuzz_save (the save reader, a small input read
# whole in well under a millisecond) gets a sixth, taken from fuzz_game_world,
# which fuzzes game.ini's small reader again, as fuzz_game_ini does, beside the
# world it builds; so the stage's total stays as it was.
seconds_for() {
    local script_share=$(((SECONDS_PER_TARGET + 5) / 6))
    if ((${#TARGETS[@]} == 1)); then
        echo "$SECONDS_PER_TARGET"
    elif [[ ($1 == fuzz_tmx || $1 == fuzz_tmj) && " ${TARGETS[*]} " == *" fuzz_tmx "* &&
        " ${TARGETS[*]} " == *" fuzz_tmj "* ]]; then
        echo $(((SECONDS_PER_TARGET + 1) / 2))
    elif [[ $1 == fuzz_session || $1 == fuzz_story ]]; then
        echo $(((SECONDS_PER_TARGET + 1) / 2))
    elif [[ $1 == fuzz_model && " ${TARGETS[*]} " == *" fuzz_story "* ]]; then
        echo $((SECONDS_PER_TARGET / 2))
    elif [[ $1 == fuzz_script || $1 == fuzz_save ]]; then
        echo "$script_share"
    elif [[ $1 == fuzz_game_world && " ${TARGETS[*]} " == *" fuzz_save "* ]]; then
        echo $((SECONDS_PER_TARGET - script_share))
    elif [[ $1 == fuzz_game_ini && " ${TARGETS[*]} " == *" fuzz_script "* ]]; then
        echo $((SECONDS_PER_TARGET - script_share))
    else
        echo "$SECONDS_PER_TARGET"
    fi
}

find_clang() {
    local candidate
    for candidate in clang++-14 clang++; do
        if command -v "$candidate" >/dev/null 2>&1; then
            command -v "$candidate"
            return 0
        fi
    done
    echo "fuzz: clang++ not found (scripts/setup.sh installs it)" >&2
    return 1
}

build() {
    local clang
    clang=$(find_clang)
    # A folder configured with another compiler would have CMake throw its cache
    # away and configure again without the options below: start it afresh instead.
    local cached
    cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null || true)
    if [[ -n "$cached" && "$cached" != "$clang" ]]; then
        rm -rf "$BUILD_DIR/CMakeCache.txt" "$BUILD_DIR/CMakeFiles"
    fi
    # DWARF 4: the valgrind here cannot read clang's default DWARF 5.
    cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_CXX_COMPILER="$clang" -DTAVO_BUILD_FUZZ=ON \
        -DTAVO_BUILD_TESTS=OFF -DTAVO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS=-gdwarf-4 -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$RELWITHDEBINFO_FLAGS" >/dev/null
    local build_targets=()
    for target in "${TARGETS[@]}"; do build_targets+=("$target" "${target}_replay"); done
    cmake --build "$BUILD_DIR" -j "$JOBS" --target "${build_targets[@]}"
}

# The last status line of a libFuzzer log: "#<runs> DONE cov: .. ft: .. corp: ..".
summary_of() {
    local log=$1
    local runs cov ft corpus
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
    ft=$(grep -oE 'ft: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
    corpus=$(grep -oE 'corp: [0-9]+/[0-9]+[kKmM]?b' "$log" | tail -1 | cut -d' ' -f2)
    echo "${runs:-?} executions, coverage ${cov:-?} edges / ${ft:-?} features, corpus ${corpus:-?}"
}

# Runs one target; returns non-zero on any finding.
fuzz_target() {
    local target=$1 work=$2
    local corpus=$work/corpus log=$work/fuzz.log seconds
    seconds=$(seconds_for "$target")
    mkdir -p "$corpus" "$work/artifacts"
    cp "$ROOT/fuzz/corpus/$target"/* "$corpus"/
    echo "--- $target: ${seconds}s on $(ls "$corpus" | wc -l) seeds"
    local status=0
    # -timeout: one input may take at most 10 s; -rss_limit_mb: the process stays
    # under 2 GB; halt_on_error: the first fault ends the run.
    (cd "$work" && ASAN_OPTIONS="halt_on_error=1:detect_leaks=1" \
        UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
        "$BUILD_DIR/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
        "$corpus" >"$log" 2>&1) || status=$?
    if ((status != 0)) || compgen -G "$work/artifacts/*" >/dev/null; then
        echo "fuzz: $target FAILED (status $status); the end of its log:" >&2
        grep -vE '^#[0-9]+' "$log" | tail -60 >&2
        mkdir -p "$BUILD_DIR/fuzz-artifacts/$target"
        cp "$work/artifacts"/* "$BUILD_DIR/fuzz-artifacts/$target/" 2>/dev/null || true
        echo "fuzz: the input is in $BUILD_DIR/fuzz-artifacts/$target/" >&2
        return 1
    fi
    echo "$target: $(summary_of "$log") in ${seconds}s"
    replay_under_valgrind "$target" "$corpus"
}

replay_under_valgrind() {
    local target=$1 corpus=$2
    if ! command -v valgrind >/dev/null 2>&1; then
        echo "$target: valgrind not installed, replay left out"
        return 0
    fi
    local files=("$corpus"/*)
    if ! valgrind -q --error-exitcode=99 --leak-check=no \
        "$BUILD_DIR/fuzz/${target}_replay" "${files[@]}" >"$corpus/../replay.log" 2>&1; then
        echo "fuzz: $target: valgrind found a fault replaying the corpus:" >&2
        tail -60 "$corpus/../replay.log" >&2
        return 1
    fi
    echo "$target: ${#files[@]} corpus inputs replayed under valgrind, clean"
}

main() {
    echo "=== fuzz: build ($BUILD_DIR)"
    build
    local scratch
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/tavo-fuzz.XXXXXX")
    local failed=0
    for target in "${TARGETS[@]}"; do
        fuzz_target "$target" "$scratch/$target" || failed=1
    done
    if [[ -n "${TAVO_FUZZ_KEEP:-}" ]]; then
        mkdir -p "$TAVO_FUZZ_KEEP"
        cp -r "$scratch"/. "$TAVO_FUZZ_KEEP"/
        echo "fuzz: corpora and logs kept in $TAVO_FUZZ_KEEP"
    fi
    rm -rf "$scratch"
    if ((failed)); then
        echo "=== fuzz: FAILED" >&2
        return 1
    fi
    echo "=== fuzz: ${TARGETS[*]}: no finding"
}

main
