#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the launcher's build needs and builds the CMake preset PRESET
# (CMakePresets.json: run, tests, asan, bench, release) into its folder,
# build-PRESET/. Prints what the build leaves out for want of packages; with
# --complete, leaving anything out fails it.
#     build.sh [--complete] PRESET
set -euo pipefail
cd "$(dirname "$0")/../.."

complete=false
if [ "${1:-}" = --complete ]; then
    complete=true
    shift
fi
preset=${1:?usage: scripts/lib/build.sh [--complete] PRESET}
scripts/lib/deps.sh @build
log=$(mktemp)
trap 'rm -f "$log"' EXIT
cmake --preset "$preset" >"$log" || { cat "$log"; exit 1; }
if grep '^-- Leaving out' "$log" >&2 && $complete; then
    echo "build: the $preset build must leave nothing out" >&2
    exit 1
fi
cmake --build --preset "$preset" --parallel "$(nproc)"
