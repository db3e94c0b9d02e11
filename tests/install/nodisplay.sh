#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The run command's display check on a machine without a usable display: one
# line on standard error that names the problem, and status 1.
#     nodisplay.sh CHECK_DISPLAY_SCRIPT
set -uo pipefail
check_display=$1
failures=0

# expect NAME PATTERN ENVIRONMENT...: the one line must match PATTERN.
expect() {
    local name=$1 pattern=$2
    shift 2
    local out err status
    out=$(mktemp) err=$(mktemp)
    env -u DISPLAY -u WAYLAND_DISPLAY "$@" "$check_display" >"$out" 2>"$err"
    status=$?
    if [ $status -ne 1 ] || [ -s "$out" ] || [ "$(wc -l <"$err")" -ne 1 ] || ! grep -q "$pattern" "$err"; then
        echo "FAIL: $name: status $status, stdout: $(cat "$out"), stderr: $(cat "$err")"
        failures=$((failures + 1))
    else
        echo "ok: $name: $(cat "$err")"
    fi
    rm -f "$out" "$err"
}

# A display number with no server: no socket and no lock file.
free=4711
while [ -e /tmp/.X11-unix/X$free ] || [ -e /tmp/.X$free-lock ]; do
    free=$((free + 1))
done

expect "nothing set" "DISPLAY and WAYLAND_DISPLAY are unset"
expect "empty DISPLAY" "DISPLAY and WAYLAND_DISPLAY are unset" DISPLAY=
expect "no server" "cannot open the display \":$free\"" DISPLAY=:$free
expect "not a display name" "cannot open the display \"nonsense\"" DISPLAY=nonsense

[ $failures -eq 0 ]
