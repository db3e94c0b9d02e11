#!/usr/bin/env bash
# Makes the pictures of kovrane.exe's window under Wine, each taken by a Windows
# test on a display of its own once its checks have passed:
#   docs/screenshot-windows.png       as it starts (case "window")
#   docs/screenshot-windows-dark.png  in Windows 11's dark mode (case theme-11-dark),
#                                     in the Debian 13 root: Wine 10 and Qt 6.8
set -euo pipefail
cd "$(dirname "$0")/.."
# The test scripts import the tests' harness, and leave no bytecode in the source tree.
export PYTHONPATH=$PWD/tests PYTHONDONTWRITEBYTECODE=1

scripts/deps.sh xvfb xdotool x11-utils imagemagick python3-opencv python3-numpy wine wine64 xclip \
    binutils-mingw-w64-x86-64
scripts/windows.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
/usr/bin/python3 tests/windows/wine.py prefix "$scratch/prefix"
mkdir -p docs
# In the Debian 13 root: the dark picture alone, with the switch between the
# modes that the case runs, built by the tests' CMake.
if [ "${1:-}" = --dark ]; then
    cmake -S . -B build -DBUILD_TESTING=ON >/dev/null
    cmake --build build --target colourscheme_windows >/dev/null
    /usr/bin/python3 tests/windows/wine.py theme-11-dark --build build-windows \
        --prefix "$scratch/prefix" --switcher build/tests/windows/colourscheme-windows.exe \
        --screenshot docs/screenshot-windows-dark.png
    exit 0
fi
/usr/bin/python3 tests/windows/wine.py window --build build-windows --prefix "$scratch/prefix" \
    --screenshot docs/screenshot-windows.png
# The root works on a copy of the source: its picture comes out as a tar on
# descriptor 3, everything else it prints going to the error stream.
scripts/debian13.sh bash -c 'exec 3>&1 1>&2; scripts/screenshot-windows.sh --dark &&
    tar -c -C docs screenshot-windows-dark.png >&3' | tar -x -C docs
