#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command, as root, in a Debian 13 (trixie) root with what the builds and
# the tests need (the packages of scripts/packages/), on a
# copy of this checkout at /src without its build folders:
#     scripts/debian13.sh scripts/test.sh
#     scripts/debian13.sh [--out FOLDER HERE 'FILE...'] COMMAND [ARGUMENT...]
# --out brings files the command made out of the root. The root is made once
# and kept; scripts/lib/debianroot.sh says how, and where.
exec "$(dirname "$0")/lib/debianroot.sh" debian13 "$@"
