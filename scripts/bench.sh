#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the benchmarks need, builds, and runs them all (bench/run.sh),
# ending with one table of the launcher's figures beside their floors.
# Arguments go to bench/run.sh (--smoke: one quick run each).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh xvfb libxcb1-dev libxcb-damage0-dev valgrind xdotool python3-xlib sway wtype wine wine64
scripts/build.sh -DBUILD_TESTING=OFF -DKOVRANE_BENCHMARKS=ON
# kovrane.exe and the floor program built with the same Windows Qt, for the
# figures under Wine; the floor's picture is decoded by the build above.
scripts/windows.sh -DKOVRANE_BENCHMARKS=ON -DKOVRANE_FLOOR_PIXELS="$PWD/build/bench/headerpixels.cpp"
bench/run.sh "$@" build build-windows
