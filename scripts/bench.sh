#!/usr/bin/env bash
# Installs what the benchmarks need, builds, and runs them all (bench/run.sh),
# ending with one table of the launcher's figures beside their floors.
# Arguments go to bench/run.sh (--smoke: one quick run each).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh xvfb libxcb1-dev libxcb-damage0-dev valgrind xdotool python3-xlib sway wtype
scripts/build.sh -DBUILD_TESTING=OFF
bench/run.sh "$@" build
