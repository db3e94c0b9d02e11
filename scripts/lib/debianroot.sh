#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command, as root, in a Debian root of one of these kinds, on a copy of
# this checkout at /src without its build folders:
#   debian13        Debian 13 (trixie) with the packages of scripts/packages/build,
#                   test, windows, wine and bench (scripts/debian13.sh)
#   debian12-build  Debian 12 (bookworm) with those of scripts/packages/build
#                   alone, where the plain cmake and ctest loop must pass
#     debianroot.sh KIND [--out FOLDER HERE 'FILE...'] COMMAND [ARGUMENT...]
# --out brings FOLDER's FILEs (globs, in the copy of the checkout) into HERE
# once the command has passed: they come out as a tar stream on descriptor 3,
# everything else the command prints going to standard error.
# A root is made once with mmdebstrap from the archives this machine's apt
# sources name, and kept in a cache folder named by a hash of what goes into
# it, so that a changed package list makes a new one. Each run works on a copy
# of it, in a mount and process namespace of its own: the copy, its mounts and
# whatever the command left running go when the command ends. What the root's
# own builds keep for later runs (its Windows Qt, scripts/lib/build-windows-qt.sh)
# is kept outside it, in the cache's folder KIND-cache, which the command finds
# as its KOVRANE_CACHE.
#
#   KOVRANE_CACHE   where the cache lives (default ~/.cache/kovrane)
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/common.sh

usage="usage: scripts/lib/debianroot.sh debian13|debian12-build [--out FOLDER HERE 'FILE...'] COMMAND [ARGUMENT...]"
kind=${1:-}
case $kind in
debian13) suite=trixie lists=(@build @test @windows @wine @bench) ;;
debian12-build) suite=bookworm lists=(@build) ;;
*)
    echo "$usage" >&2
    exit 2
    ;;
esac
shift
out=()
if [ "${1:-}" = --out ]; then
    out=("$2" "$3" "$4")
    shift 4
fi
if [ $# -eq 0 ]; then
    echo "$usage" >&2
    exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$0" "$kind" ${out[@]+--out "${out[@]}"} "$@"
fi
scripts/lib/deps.sh mmdebstrap

# This machine's archives, each suite named for the same part of the root's
# release (bookworm-security: trixie-security).
host=$(. /etc/os-release && echo "$VERSION_CODENAME")
mirrors=$(apt_archives | awk -v host="$host" -v suite="$suite" 'index($2, host) == 1 {
        line = "deb " $1 " " suite substr($2, length(host) + 1) " main"
        if (!seen[line]++) print line }')
if [ -z "$mirrors" ]; then
    echo "debianroot: no Debian archive for $host named in /etc/apt" >&2
    exit 1
fi
mapfile -t packages < <(scripts/lib/deps.sh --print --release "${kind%-*}" "${lists[@]}" | sort -u)
# Recommends too, as apt-get installs them on a machine.
options=(--variant=apt --aptopt='APT::Install-Recommends "true"'
    --include="$(IFS=,; echo "${packages[*]}")")

hash=$( (echo "$suite" "${options[@]}"; echo "$mirrors") | sha256sum | cut -c 1-12)
made=$cache/$kind-$hash
kept=$cache/$kind-cache
mkdir -p "$cache" "$kept"
(
    flock 9
    if [ ! -f "$made/.complete" ]; then
        # One root of a kind at a time: the ones of other package lists go.
        find "$cache" -maxdepth 1 -name "$kind-*" ! -name "$kind-cache" -exec rm -rf {} +
        echo "Making a $kind root in $made (once per package list)" >&2
        mirror_lines=()
        mapfile -t mirror_lines <<<"$mirrors"
        mkdir -p "$made"
        mmdebstrap --quiet "${options[@]}" "$suite" "$made/root" "${mirror_lines[@]}" </dev/null >&2
        touch "$made/.complete"
    fi
) 9>"$cache/$kind.lock"

run=$(mktemp -d "$cache/run-$kind.XXXXXX")
trap 'rm -rf "$run"' EXIT
mkdir "$run/root" "$run/changes" "$run/work"

# The files to bring out, after the command, on descriptor 3.
if [ ${#out[@]} -gt 0 ]; then
    set -- bash -c 'exec 3>&1 1>&2; "${@:3}" && cd "$1" && tar -c $2 >&3' out "${out[0]}" "${out[2]}" "$@"
fi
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
        KOVRANE_CACHE=/var/cache/kovrane /bin/bash -c "cd /src && exec \"\$@\"" "$0" "$@"'
in_root() {
    CI=${CI:-} unshare --mount --propagation private --pid --fork --kill-child \
        /bin/bash -euc "$inside" "$kind" "$made/root" "$run" "$kept" "$@" </dev/null
}
status=0
if [ ${#out[@]} -gt 0 ]; then
    mkdir -p "${out[1]}"
    # The command's status, or else tar's.
    in_root "$@" | tar -x -C "${out[1]}" || {
        statuses=("${PIPESTATUS[@]}")
        status=${statuses[0]}
        [ "$status" -ne 0 ] || status=${statuses[1]}
    }
else
    in_root "$@" || status=$?
fi
exit "$status"
