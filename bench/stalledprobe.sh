#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The start probe, held up for two seconds as soon as it has started its first
# program, as a busy machine can hold it up: the program maps and draws its
# window before the probe watches it, and the probe must make that start again
# rather than wait for a frame that already came.
#
# usage: bench/stalledprobe.sh BUILD_DIR
set -euo pipefail
if [ -z "${KOVRANE_BENCH_DISPLAY:-}" ]; then
    KOVRANE_BENCH_DISPLAY=1 exec "$(dirname "$0")/../scripts/lib/under-xvfb.sh" "$0" "$@"
fi
build=${1:?usage: bench/stalledprobe.sh BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_RUNTIME_DIR=$work

"$build/bench/startprobe" --smoke "$build/kovrane" "$build/bench/floor" >"$work/out" 2>&1 &
probe=$!
until pgrep -P "$probe" >/dev/null; do
    sleep 0.001
done
kill -STOP "$probe"
sleep 2
kill -CONT "$probe"
if ! wait "$probe"; then
    cat "$work/out" >&2
    exit 1
fi
