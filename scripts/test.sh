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
# The tests that look at the Windows build (the benchmarks' smoke run measures
# kovrane.exe too) run last, once it is there.
late='^(windows|bench-smoke)$'
$windows || late='^bench-smoke$'
run_tests() {
    ctest "$@" "${leave_out[@]}" --output-on-failure --parallel "$(nproc)"
}

# The Windows launcher's Qt, the first time on a machine, builds meanwhile, at
# the lowest priority: the Linux tests mostly wait on their X servers and
# compositors, and what they leave of the processors is enough for it.
if $windows; then
    scripts/deps.sh @windows
    qt_log=$(mktemp)
    # In a process group of its own, which goes if this script stops first.
    nice -n 19 setsid scripts/build-windows-qt.sh >"$qt_log" 2>&1 &
    qt=$!
    trap 'kill -- -"$qt" 2>/dev/null || true; rm -f "$qt_log"' EXIT
fi
scripts/deps.sh @test
scripts/build.sh -DBUILD_TESTING=ON -DKOVRANE_WINDOWS_BUILD="$windows_build"
run_tests --test-dir build --label-exclude "^(windows|bench-smoke)$"

# The widget and launch tests again, built with the sanitizers: any report fails.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DKOVRANE_SANITIZE=ON \
    >/dev/null
cmake --build build-asan --parallel "$(nproc)"
run_tests --test-dir build-asan --label-regex '^(widgets|realwindow)$'

# The Windows launcher, which the Windows tests run, and the benchmark's floor
# program beside it, with the picture decoded by the build above.
if $windows; then
    if ! wait "$qt"; then
        cat "$qt_log" >&2
        exit 1
    fi
    scripts/windows.sh -DKOVRANE_BENCHMARKS=ON -DKOVRANE_FLOOR_PIXELS="$PWD/build/bench/headerpixels.cpp"
fi
run_tests --test-dir build --label-regex "$late"
