#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command, as root, in a Debian 13 (trixie) root with what the builds and
# the tests need (the packages of scripts/packages/build, test and windows), on a
# copy of this checkout at /src without its build folders:
#     scripts/debian13.sh scripts/test.sh
# The root is made once with mmdebstrap from the archives this machine's apt
# sources name, and kept in a cache folder named by a hash of what goes into
# it, so that a changed package list makes a new one. Each run works on a copy
# of it, in a mount and process namespace of its own: the copy, its mounts and
# whatever the command left running go when the command ends. What the root's
# own builds keep for later runs (its Windows Qt, scripts/build-windows-qt.sh)
# is kept outside it, in the cache's folder debian13-cache, which the command
# finds as its KOVRANE_CACHE.
#
#   KOVRANE_CACHE   where the cache lives (default ~/.cache/kovrane)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -eq 0 ]; then
    echo "usage: scripts/debian13.sh COMMAND [ARGUMENT...]" >&2
    exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$0" "$@"
fi
suite=trixie
scripts/deps.sh mmdebstrap

# This machine's archives, each suite named for the same part of Debian 13
# (bookworm-security: trixie-security), from deb822 files and one-line entries
# (options in brackets and all).
host=$(. /etc/os-release && echo "$VERSION_CODENAME")
mirrors=$( (
    awk '
        function flush(n, s, i) {
            if (types ~ /(^| )deb( |$)/ && uri != "") {
                n = split(suites, s, " ")
                for (i = 1; i <= n; i++) print uri, s[i]
            }
            types = uri = suites = ""
        }
        /^[ \t]*$/ { flush(); next }
        /^Types:/ { $1 = ""; types = $0 }
        /^URIs:/ { uri = $2 }
        /^Suites:/ { $1 = ""; suites = $0 }
        END { flush() }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true
    awk '$1 == "deb" { i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
        print $i, $(i + 1) }' /etc/apt/sources.list 2>/dev/null || true
) | awk -v host="$host" -v suite="$suite" 'index($2, host) == 1 {
        line = "deb " $1 " " suite substr($2, length(host) + 1) " main"
        if (!seen[line]++) print line }')
if [ -z "$mirrors" ]; then
    echo "debian13: no Debian archive for $host named in /etc/apt" >&2
    exit 1
fi
mapfile -t packages < <(scripts/deps.sh --print --release debian13 @build @test @windows | sort -u)
# Recommends too, as apt-get installs them on a machine.
options=(--variant=apt --aptopt='APT::Install-Recommends "true"'
    --include="$(IFS=,; echo "${packages[*]}")")

hash=$( (echo "$suite" "${options[@]}"; echo "$mirrors") | sha256sum | cut -c 1-12)
cache=${KOVRANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kovrane}
made=$cache/debian13-$hash
kept=$cache/debian13-cache
mkdir -p "$cache" "$kept"
(
    flock 9
    if [ ! -f "$made/.complete" ]; then
        # One root at a time: the ones of other package lists go.
        find "$cache" -maxdepth 1 -name 'debian13-*' ! -name debian13-cache -exec rm -rf {} +
        echo "Making a Debian 13 root in $made (once per package list)" >&2
        mirror_lines=()
        mapfile -t mirror_lines <<<"$mirrors"
        mkdir -p "$made"
        mmdebstrap --quiet "${options[@]}" "$suite" "$made/root" "${mirror_lines[@]}" </dev/null >&2
        touch "$made/.complete"
    fi
) 9>"$cache/debian13.lock"

run=$(mktemp -d "$cache/run-debian13.XXXXXX")
trap 'rm -rf "$run"' EXIT
mkdir "$run/root" "$run/changes" "$run/work"

# In the namespaces, as their first process: the root with this run's changes
# laid over it (overlayfs, so that the cached root stays as it was made), the
# checkout, what the tests need mounted, then the command, with a clean
# environment. When it ends, the kernel ends every other process of the
# namespace.
inside='
    made=$1 run=$2 kept=$3
    shift 3
    root=$run/root
    mount -t overlay overlay -o "lowerdir=$made,upperdir=$run/changes,workdir=$run/work" "$root"
    mkdir "$root/src"
    tar -c --exclude=./.git --exclude=./build --exclude="./build-*" . | tar -x -C "$root/src"
    mount -t proc proc "$root/proc"
    mount -t sysfs -o ro,nosuid,nodev,noexec sysfs "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/tmp"
    mount -t tmpfs -o mode=755,nosuid,nodev tmpfs "$root/run"
    mkdir -p "$root/var/cache/kovrane"
    mount --bind "$kept" "$root/var/cache/kovrane"
    exec chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin CI="$CI" \
        KOVRANE_CACHE=/var/cache/kovrane /bin/bash -c "cd /src && exec \"\$@\"" debian13 "$@"'
status=0
CI=${CI:-} unshare --mount --propagation private --pid --fork --kill-child \
    /bin/bash -euc "$inside" debian13 "$made/root" "$run" "$kept" "$@" </dev/null || status=$?
exit "$status"
