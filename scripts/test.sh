#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh xvfb xauth xdotool x11-utils imagemagick dbus-daemon at-spi2-core python3-xlib \
    python3-pyatspi python3-gi gir1.2-gtk-3.0 qt6-tools-dev qt6-l10n-tools binutils-mingw-w64-x86-64 \
    dpkg-dev file libxcb1-dev libxcb-damage0-dev valgrind wine wine64 xclip \
    desktop-file-utils appstream sway grim wtype locales qt6-translations-l10n \
    fonts-ipafont-gothic fonts-wqy-microhei
# locales: the language tests make their locales with its localedef sources;
# the fonts: Japanese and Chinese texts, measured and shown as users see them.
scripts/build.sh -DBUILD_TESTING=ON
# The Windows launcher (and, once per machine, its Qt), which the Windows tests
# run, and the benchmark's floor program beside it, with the picture decoded by
# the build above.
scripts/windows.sh -DKOVRANE_FLOOR_PIXELS="$PWD/build/bench/headerpixels.cpp"
ctest --test-dir build --output-on-failure --parallel "$(nproc)"

# The widget and launch tests again, built with the sanitizers: any report fails.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DKOVRANE_SANITIZE=ON \
    >/dev/null
cmake --build build-asan --parallel "$(nproc)"
ctest --test-dir build-asan --label-regex '^(widgets|realwindow)$' --output-on-failure \
    --parallel "$(nproc)"
