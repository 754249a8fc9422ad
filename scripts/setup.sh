#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing tavo need.
# Quiet and quick when everything is there; runs apt-get only for what is missing.
set -euo pipefail

PACKAGES=(
    build-essential cmake pkg-config
    liballegro4-dev libgtest-dev libbenchmark-dev
    xvfb xdotool imagemagick x11-utils python3
    clang libclang-rt-14-dev valgrind
    libpugixml-dev zlib1g-dev libloadpng4-dev tiled
)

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
