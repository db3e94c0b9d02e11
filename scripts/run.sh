#!/usr/bin/env bash
# Builds the launcher and starts it in build/run/, beside the stand-in emulator
# and a sample ROM and BIOS, so that Start works at once.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh -DBUILD_TESTING=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "kovrane: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); run it from a desktop session." >&2
    exit 1
fi
mkdir -p build/run
cp build/vexlun2 standin/samples/sample.rom standin/samples/sample.bin build/run/
cd build/run
exec ../kovrane "$@"
