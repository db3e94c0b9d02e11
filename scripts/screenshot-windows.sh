#!/usr/bin/env bash
# Makes docs/screenshot-windows.png: kovrane.exe's window under Wine as it
# starts, taken by the Windows window test on a display of its own once its
# checks have passed.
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
/usr/bin/python3 tests/windows/wine.py window --build build-windows --prefix "$scratch/prefix" \
    --screenshot docs/screenshot-windows.png
