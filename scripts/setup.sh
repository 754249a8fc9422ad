#!/usr/bin/env bash
# Installs the Debian 12 packages tavo needs, and no more than the task asks for.
# Quiet and quick when everything is there; runs apt-get only for what is missing.
#   scripts/setup.sh          building and playing (scripts/run.sh, scripts/build.sh)
#   scripts/setup.sh demo     that, plus the virtual display the no-display demo plays in
#   scripts/setup.sh test     everything the test command runs (scripts/test.sh)
set -euo pipefail

# Compiling the game and its art tool, and the libraries it links.
BUILD_AND_PLAY=(
    build-essential cmake pkg-config
    liballegro4-dev libloadpng4-dev libjpgalleg4-dev libpugixml-dev zlib1g-dev
    libzstd-dev nlohmann-json3-dev libimagequant-dev liblua5.4-dev
)

# The demo plays the game in Xvfb, presses keys with xdotool, finds the window
# with xdpyinfo and xwininfo, and writes its pictures with ImageMagick. The story's
# demo follows the hero as the end-to-end tests do: against Tiled's picture of the
# map (tmxrasterizer), reading the talk box with the tests' glyph helper (GoogleTest
# brings the tests' build).
DEMO=(xvfb xdotool x11-utils imagemagick python3 tiled libgtest-dev)

# The unit tests and benchmarks, the sanitizer and fuzz builds (clang and its
# runtime), valgrind, the format check, and Tiled, the map editor whose files
# the map reader's tests are checked against.
TESTING=(
    libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format valgrind tiled
)

usage() {
    echo "usage: $0 [demo|test]" >&2
    exit 2
}

PACKAGES=("${BUILD_AND_PLAY[@]}")
case ${1:-} in
    "") ;;
    demo) PACKAGES+=("${DEMO[@]}") ;;
    test) PACKAGES+=("${DEMO[@]}" "${TESTING[@]}") ;;
    *) usage ;;
esac

missing=()
for package in "${PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    if [[ "$status" != "install ok installed" ]]; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

echo "setup: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [[ -t 0 ]]; }; then
    as_root=(sudo)  # asks for the password when one is needed and someone is there to type it
else
    echo "setup: cannot install packages (not root, no password-less sudo). Run:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
