#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Windows release as users get it: scripts/windows.sh run in the
# Debian 13 root (scripts/debian13.sh), so with Debian 13's Qt 6.8, its zips
# brought out into build-windows-release/:
#   kovrane-VERSION-windows-x64.zip  kovrane-VERSION-windows-x64-standin.zip
# The root and its Windows Qt are made the first time, and kept.
set -euo pipefail
cd "$(dirname "$0")/.."

out=$PWD/build-windows-release
rm -rf "$out"
mkdir -p "$out"
scripts/debian13.sh --out build-windows "$out" 'kovrane-*-windows-x64*.zip' scripts/windows.sh
ls "$out"/kovrane-*-windows-x64.zip "$out"/kovrane-*-windows-x64-standin.zip >/dev/null
echo "Made the Windows release in $out:" $(cd "$out" && ls)
