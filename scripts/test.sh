#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test headless.
#     test.sh [--no-windows] [--leave-out REGEX]
# --no-windows leaves out the Windows launcher's build and its tests (label windows);
# --leave-out the tests whose names match REGEX.
set -euo pipefail
cd "$(dirname "$0")/.."

windows=true
leave_out=()
# The Windows build that the Windows tests and the benchmark's smoke run look at.
windows_build=$PWD/build-windows
while [ $# -gt 0 ]; do
    case "$1" in
    --no-windows)
        windows=false
        windows_build=
        ;;
    --leave-out)
        leave_out+=(--exclude-regex "$2")
        shift
        ;;
    *)
        echo "usage: scripts/test.sh [--no-windows] [--leave-out REGEX]" >&2
        exit 2
        ;;
    esac
    shift
done
$windows || leave_out+=(--label-exclude '^windows$')
scripts/deps.sh @test
scripts/build.sh -DBUILD_TESTING=ON -DKOVRANE_WINDOWS_BUILD="$windows_build"
# The Windows launcher (and, once per machine, its Qt), which the Windows tests
# run, and the benchmark's floor program beside it, with the picture decoded by
# the build above.
if $windows; then
    scripts/windows.sh -DKOVRANE_BENCHMARKS=ON -DKOVRANE_FLOOR_PIXELS="$PWD/build/bench/headerpixels.cpp"
fi
ctest --test-dir build "${leave_out[@]}" --output-on-failure --parallel "$(nproc)"

# The widget and launch tests again, built with the sanitizers: any report fails.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DKOVRANE_SANITIZE=ON \
    >/dev/null
cmake --build build-asan --parallel "$(nproc)"
ctest --test-dir build-asan --label-regex '^(widgets|realwindow)$' "${leave_out[@]}" \
    --output-on-failure --parallel "$(nproc)"
