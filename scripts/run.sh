#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the launcher and starts it in build/run/, beside the stand-in emulator
# and a sample ROM and BIOS, so that Start works at once.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh -DBUILD_TESTING=OFF -DKOVRANE_BENCHMARKS=OFF
scripts/check-display.sh
mkdir -p build/run
cp build/vexlun2 standin/samples/sample.rom standin/samples/sample.bin build/run/
cd build/run
exec ../kovrane "$@"
