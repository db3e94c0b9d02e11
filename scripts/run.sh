#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the launcher (the preset run, in build-run/) and starts it in
# build-run/run/, beside the stand-in emulator and a sample ROM and BIOS, so
# that Start works at once.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/lib/build.sh run
scripts/lib/check-display.sh
mkdir -p build-run/run
cp build-run/vexlun2 standin/samples/sample.rom standin/samples/sample.bin build-run/run/
cd build-run/run
exec ../kovrane "$@"
