#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test headless.
#     test.sh [--no-windows]
# --no-windows leaves out the Windows launcher's build and its tests (label windows).
set -euo pipefail
cd "$(dirname "$0")/.."

windows=true
leave_out=()
case "$*" in
"") ;;
--no-windows)
    windows=false
    leave_out=(--label-exclude '^windows$')
    ;;
*)
    echo "usage: scripts/test.sh [--no-windows]" >&2
    exit 2
    ;;
esac
scripts/deps.sh @test
# The Windows launcher (and, once per machine, its Qt) first: the Windows tests run it.
if $windows; then
    scripts/windows.sh
fi
scripts/build.sh -DBUILD_TESTING=ON
ctest --test-dir build "${leave_out[@]}" --output-on-failure --parallel "$(nproc)"

# The widget and launch tests again, built with the sanitizers: any report fails.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DKOVRANE_SANITIZE=ON \
    >/dev/null
cmake --build build-asan --parallel "$(nproc)"
ctest --test-dir build-asan --label-regex '^(widgets|realwindow)$' --output-on-failure \
    --parallel "$(nproc)"
