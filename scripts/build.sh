#!/usr/bin/env bash
# Installs what the launcher's build needs and builds into build/. Arguments
# go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

# lrelease (qt6-l10n-tools, found through qt6-tools-dev) builds the translations;
# qt6-translations-l10n holds Qt's own texts in those languages.
scripts/deps.sh g++ make cmake qt6-base-dev qt6-qpa-plugins qt6-wayland libwayland-dev libgl-dev \
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n fonts-dejavu-core x11-utils
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build build --parallel "$(nproc)"
