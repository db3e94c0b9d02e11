#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test headless.
#     test.sh [--no-windows] [--no-desktops]
# --no-windows leaves out the Windows launcher's build and its tests (label windows);
# --no-desktops the tests under the desktops' own compositors and with their fonts.
set -euo pipefail
cd "$(dirname "$0")/.."

windows=true
leave_out=()
# The Windows build that the Windows tests and the benchmark's smoke run look at.
windows_build=$PWD/build-windows
for option in "$@"; do
    case "$option" in
    --no-windows)
        windows=false
        windows_build=
        ;;
    --no-desktops)
        # Debian 13's desktops are not yet passed: under GNOME 48 on X11 the frame
        # offers a button that does nothing for this window, and with KDE Plasma 6's
        # Breeze style the French Load buttons are 3 px short of their text.
        leave_out+=(--exclude-regex '^(desktop-.*|desktopfonts)$')
        ;;
    *)
        echo "usage: scripts/test.sh [--no-windows] [--no-desktops]" >&2
        exit 2
        ;;
    esac
done
$windows || leave_out+=(--label-exclude '^windows$')
scripts/deps.sh @test
scripts/build.sh -DBUILD_TESTING=ON -DKOVRANE_WINDOWS_BUILD="$windows_build"
# The Windows launcher (and, once per machine, its Qt), which the Windows tests
# run, and the benchmark's floor program beside it, with the picture decoded by
# the build above.
if $windows; then
    scripts/windows.sh -DKOVRANE_FLOOR_PIXELS="$PWD/build/bench/headerpixels.cpp"
fi
ctest --test-dir build "${leave_out[@]}" --output-on-failure --parallel "$(nproc)"

# The widget and launch tests again, built with the sanitizers: any report fails.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DKOVRANE_SANITIZE=ON \
    >/dev/null
cmake --build build-asan --parallel "$(nproc)"
ctest --test-dir build-asan --label-regex '^(widgets|realwindow)$' "${leave_out[@]}" \
    --output-on-failure --parallel "$(nproc)"
