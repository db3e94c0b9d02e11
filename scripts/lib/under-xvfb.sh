#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on an Xvfb display of its own, which is stopped by its pid
# whatever happens.
set -euo pipefail

fifo=$(mktemp -u) && mkfifo "$fifo"
# -noreset: a server that resets when its last client leaves refuses connections meanwhile.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$fifo"' EXIT
# Xvfb writes its display number once it is ready for clients.
if ! read -r -t 20 display <"$fifo"; then
    echo "under-xvfb: Xvfb did not start" >&2
    exit 1
fi
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
