#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the tests need, builds, and runs every test headless: the
# presets tests, asan and windows-bench of CMakePresets.json, each in its
# folder (build-tests/, build-asan/, build-windows-bench/).
#     test.sh [--no-windows] [--leave-out REGEX]
# --no-windows leaves out the Windows launcher's build and its tests (label windows);
# --leave-out the tests whose names match REGEX.
set -euo pipefail
cd "$(dirname "$0")/.."

windows=true
leave_out=()
while [ $# -gt 0 ]; do
    case "$1" in
    --no-windows)
        windows=false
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
later='^(windows|bench-smoke)$'
$windows || later='^windows$'
run_tests() {
    ctest "$@" "${leave_out[@]}" --output-on-failure --parallel "$(nproc)"
}

# Two builds run in the background at the lowest priority, while the Linux
# tests run: those mostly wait on their X servers and compositors, and what
# they leave of the processors is enough for the builds. Each runs in a process
# group of its own (job control's), which goes if this script stops first,
# its output in $logs. (setsid would make a session of its own, and with the
# kernel's autogroups its priority would then count only inside it.)
declare -A background
logs=$(mktemp -d)
trap 'for job in "${background[@]}"; do kill -- -"$job" 2>/dev/null || true; done
    rm -rf "$logs"' EXIT
in_background() {
    local name=$1
    shift
    set -m
    nice -n 19 "$@" >"$logs/$name" 2>&1 &
    set +m
    background[$name]=$!
}
# Waits for one, shows its output and fails if it failed.
finish() {
    local status=0
    wait "${background[$1]}" || status=$?
    cat "$logs/$1"
    return "$status"
}

# The Windows launcher's Qt, the first time on a machine.
if $windows; then
    scripts/lib/deps.sh @windows
    in_background qt scripts/lib/build-windows-qt.sh
fi
scripts/lib/deps.sh @test @wine @bench
# Every test, none left out for want of a package.
scripts/lib/build.sh --complete tests
# The widget and X11 tests run again built with the sanitizers, where any
# report fails; that build builds meanwhile.
cmake --preset asan >/dev/null
in_background asan cmake --build --preset asan --parallel "$(nproc)"
run_tests --preset tests --label-exclude "$later"
finish asan
run_tests --preset asan

# The Windows launcher, which the Windows tests run, and the benchmark's floor
# program beside it.
if $windows; then
    finish qt >&2
    scripts/windows.sh windows-bench
    run_tests --preset tests --label-regex "$later"
fi
