#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the pictures of kovrane.exe's window under Wine, each taken by a Windows
# test on a display of its own once its checks have passed, in the Debian 13
# root (scripts/debian13.sh), where the release is made: Wine 10 and Qt 6.8.
#   docs/screenshot-windows.png       as it starts (case "window")
#   docs/screenshot-windows-dark.png  in Windows 11's dark mode (case theme-11-dark)
# --here takes them on this machine instead, with its Wine and its Qt.
set -euo pipefail
cd "$(dirname "$0")/../.."

mkdir -p docs
if [ "${1:-}" != --here ]; then
    scripts/debian13.sh --out docs docs 'screenshot-windows.png screenshot-windows-dark.png' \
        scripts/lib/screenshot-windows.sh --here
    exit 0
fi

# The test scripts import the tests' harness, and leave no bytecode in the source tree.
export PYTHONPATH=$PWD/tests PYTHONDONTWRITEBYTECODE=1
scripts/lib/deps.sh @wine
scripts/windows.sh
# The Wine session's first program and the switch between the modes that the
# dark case runs, built by the tests' build.
cmake --preset tests >/dev/null
cmake --build --preset tests --target session_windows colourscheme_windows >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
/usr/bin/python3 tests/windows/wineprefix.py "$scratch/prefix"
session=build-tests/tests/windows/session-windows.exe
/usr/bin/python3 tests/windows/winelaunch.py window --build build-windows --prefix "$scratch/prefix" \
    --session "$session" --screenshot docs/screenshot-windows.png
/usr/bin/python3 tests/windows/winetheme.py theme-11-dark --build build-windows \
    --prefix "$scratch/prefix" --session "$session" \
    --switcher build-tests/tests/windows/colourscheme-windows.exe \
    --screenshot docs/screenshot-windows-dark.png
