#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the launcher's build needs and builds into build/. Arguments
# go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh @build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build build --parallel "$(nproc)"
