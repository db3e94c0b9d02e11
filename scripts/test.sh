#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh xvfb xauth xdotool x11-utils imagemagick dbus-daemon at-spi2-core python3-xlib \
    python3-pyatspi qt6-tools-dev qt6-l10n-tools binutils-mingw-w64-i686 \
    dpkg-dev file libxcb1-dev libxcb-damage0-dev valgrind
scripts/build.sh -DBUILD_TESTING=ON
ctest --test-dir build --output-on-failure --parallel "$(nproc)"

# The widget and launch tests again, built with the sanitizers: any report fails.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DKOVRANE_SANITIZE=ON \
    >/dev/null
cmake --build build-asan --parallel "$(nproc)"
ctest --test-dir build-asan --label-regex '^(widgets|realwindow)$' --output-on-failure \
    --parallel "$(nproc)"
