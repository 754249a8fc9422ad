#!/usr/bin/env bash
# Builds tavo and its tests with sanitizers and runs them.
#   address  build-asan: AddressSanitizer + UndefinedBehaviorSanitizer, no recovery,
#            LeakSanitizer on; every test (unit, live and end-to-end).
#   thread   build-tsan: ThreadSanitizer; the tests that run the library's timer
#            thread beside the frame loop (live and end-to-end).
# Every sanitizer report is written to a file, and a run that leaves one fails
# whatever the tests said: the end-to-end tests end some games with a kill, and a
# report from such a game would otherwise go unread.
#
# A game the end-to-end tests run as another user (`nobody`) gets its reports moved
# here too (tests/e2e/other_user.py), so they are checked the same way.
#
# Usage: scripts/sanitize.sh [address|thread]...   (default: address thread)
# Environment: TAVO_SANITIZE_CXX (compiler, default g++), TAVO_JOBS (default 2),
#              TAVO_E2E_TIME_SCALE (deadline factor; by default each build's own:
#              3 for address, 4 for thread, see tests/e2e/CMakeLists.txt),
#              TAVO_RELWITHDEBINFO_FLAGS (compile flags, default "-O2 -g -DNDEBUG";
#              scripts/test.sh passes "-O2 -g1 -DNDEBUG", line tables only).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SUPPRESSIONS=$ROOT/tests/sanitizers
CXX_COMPILER=$(command -v "${TAVO_SANITIZE_CXX:-g++}")
JOBS=${TAVO_JOBS:-2}
RELWITHDEBINFO_FLAGS=${TAVO_RELWITHDEBINFO_FLAGS:-"-O2 -g -DNDEBUG"}

REPORTS=$(mktemp -d "${TMPDIR:-/tmp}/tavo-sanitize.XXXXXX")
trap 'rm -rf "$REPORTS"' EXIT

# The value `name` has in the build folder's cache ("" when not configured).
cached() {
    local build_dir=$1 name=$2
    sed -n "s/^$name:[A-Z]*=//p" "$build_dir/CMakeCache.txt" 2>/dev/null || true
}

configure_and_build() {
    local kind=$1 build_dir=$2
    shift 2
    # A folder configured with another compiler would have CMake throw its cache
    # away and configure again without the options below: start it afresh instead.
    local compiler
    compiler=$(cached "$build_dir" CMAKE_CXX_COMPILER)
    if [[ -n "$compiler" && "$compiler" != "$CXX_COMPILER" ]]; then
        rm -rf "$build_dir/CMakeCache.txt" "$build_dir/CMakeFiles"
    fi
    cmake -S "$ROOT" -B "$build_dir" -DCMAKE_CXX_COMPILER="$CXX_COMPILER" \
        -DTAVO_SANITIZE="$kind" -DTAVO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$RELWITHDEBINFO_FLAGS" >/dev/null
    if [[ "$(cached "$build_dir" TAVO_SANITIZE)" != "$kind" ]]; then
        echo "sanitize: $build_dir is not configured with TAVO_SANITIZE=$kind" >&2
        return 1
    fi
    cmake --build "$build_dir" -j "$JOBS" "$@"
}

# Fails when the run left a report behind, and shows it.
check_reports() {
    local kind=$1
    local files=("$REPORTS/$kind"/*)
    if [[ -e "${files[0]}" ]]; then
        echo "sanitize: $kind: ${#files[@]} sanitizer report(s):" >&2
        for report in "${files[@]}"; do
            echo "--- $report" >&2
            cat "$report" >&2
        done
        return 1
    fi
    echo "sanitize: $kind: no sanitizer report"
}

run_address() {
    local build_dir=$ROOT/build-asan
    echo "=== sanitize: AddressSanitizer + UndefinedBehaviorSanitizer ($build_dir)"
    configure_and_build address "$build_dir"
    mkdir -p "$REPORTS/address"
    local status=0
    ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:strict_string_checks=1:log_path=$REPORTS/address/asan" \
    LSAN_OPTIONS="suppressions=$SUPPRESSIONS/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$SUPPRESSIONS/ubsan.supp:log_path=$REPORTS/address/ubsan" \
        ctest --test-dir "$build_dir" --output-on-failure -j "$JOBS" || status=$?
    check_reports address || status=1
    return $status
}

run_thread() {
    local build_dir=$ROOT/build-tsan
    echo "=== sanitize: ThreadSanitizer ($build_dir)"
    # Only what the timer and frame-loop tests run; the unit tests install no timer.
    configure_and_build thread "$build_dir" --target tavo tavo_glyphs tavo_save_check test_live art
    mkdir -p "$REPORTS/thread"
    local status=0
    TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$SUPPRESSIONS/tsan.supp:log_path=$REPORTS/thread/tsan" \
        ctest --test-dir "$build_dir" --output-on-failure -L 'live|e2e' || status=$?
    check_reports thread || status=1
    return $status
}

kinds=("$@")
((${#kinds[@]} > 0)) || kinds=(address thread)
for kind in "${kinds[@]}"; do
    case $kind in
        address) run_address ;;
        thread) run_thread ;;
        *)
            echo "usage: $0 [address|thread]..." >&2
            exit 2
            ;;
    esac
done
echo "=== sanitize: ${kinds[*]}: all clean"
