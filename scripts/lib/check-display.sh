#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails with one line saying why when there is no display to open a window on,
# before Qt would fail with a screenful of its own.
set -euo pipefail

[ -n "${WAYLAND_DISPLAY:-}" ] && exit 0
if [ -z "${DISPLAY:-}" ]; then
    echo "kovrane: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); run it from a desktop session." >&2
    exit 1
fi
if ! xdpyinfo >/dev/null 2>&1; then
    echo "kovrane: cannot open the display \"$DISPLAY\"; run it from a desktop session or fix DISPLAY." >&2
    exit 1
fi
