#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs those of the named Debian/Ubuntu packages that are not installed yet.
#     deps.sh [--print|--missing] [--release RELEASE] PACKAGE|@LIST...
# @LIST stands for the packages in scripts/packages/LIST (one a line, # comments);
# a name with a minus after it (apt's own syntax) is a package kept out, one
# that another's Recommends would bring, and is left alone where it is already
# installed. A name followed by releases in brackets, "NAME [debian13]", is
# for those releases only (os-release's ID and VERSION_ID, as RELEASE names
# one; by default this machine's). --print prints the packages, one a line,
# and installs nothing; --missing prints those of them not installed (the
# build's check for what its tests need).
set -euo pipefail
lists=$(dirname "$0")/../packages

print=false missing_only=false
release=$(. /etc/os-release && echo "${ID:-}${VERSION_ID:-}")
while [ $# -gt 0 ]; do
    case "$1" in
    --print) print=true ;;
    --missing) missing_only=true ;;
    --release)
        release=$2
        shift
        ;;
    *) break ;;
    esac
    shift
done
packages=()
for name in "$@"; do
    if [ "${name#@}" != "$name" ]; then
        mapfile -t -O ${#packages[@]} packages < <(
            sed 's/#.*//; /^[[:space:]]*$/d' "$lists/${name#@}" |
                awk -v release="$release" '{ gsub(/[][]/, " ")
                    for (i = 2; i <= NF && $i != release; i++) ; }
                    NF == 1 || i <= NF { print $1 }')
    else
        packages+=("$name")
    fi
done
if $print; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}
missing=() kept_out=()
for package in "${packages[@]}"; do
    if [ "${package%-}" != "$package" ]; then
        installed "${package%-}" || kept_out+=("$package")
    else
        installed "$package" || missing+=("$package")
    fi
done
if $missing_only; then
    [ ${#missing[@]} -eq 0 ] || printf '%s\n' "${missing[@]}"
    exit 0
fi
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
# Another install (an update manager, a second build) may hold apt's locks for a while.
wait_for_lock=(-o DPkg::Lock::Timeout=600)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get "${wait_for_lock[@]}" update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${wait_for_lock[@]}" install -y -qq \
    "${missing[@]}" "${kept_out[@]}" </dev/null
