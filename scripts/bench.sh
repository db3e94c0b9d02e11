#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the benchmarks need (scripts/packages/bench), builds the
# presets bench and windows-bench (build-bench/, build-windows-bench/), and
# runs them all (bench/run.sh), ending with one table of the launcher's
# figures beside their floors.
# Arguments go to bench/run.sh (--smoke: one quick run each).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/lib/deps.sh @bench
scripts/lib/build.sh bench
# kovrane.exe and the floor program built with the same Windows Qt, for the
# figures under Wine.
scripts/windows.sh windows-bench
bench/run.sh "$@" build-bench build-windows-bench
