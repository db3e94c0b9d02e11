#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the release of the commit checked out (HEAD; what is not committed is
# not in it), on a Debian 12 machine, into dist/:
#   kovrane-VERSION.tar.xz                          the source, from git archive
#   kovrane_VERSION-1~debian12_amd64.deb            built here
#   kovrane_VERSION-1~debian13_amd64.deb            built in the Debian 13 root
#   kovrane-VERSION-windows-x64.zip                 built there, with its Qt 6.8
#   kovrane-VERSION-windows-x64-standin.zip
#   kovrane-VERSION-windows-x64-qt-source.tar.xz    that Qt's source, as built
#   SHA256SUMS
# (and the packages' debug symbols, where the build packs them apart). Each is
# built from the source tarball, not the checkout, and made the same byte for
# byte wherever and whenever it is run: the time is the commit's
# (SOURCE_DATE_EPOCH), the build folders are mapped out of the programs, the
# archives' order and times are fixed. docs/releasing.md says how to check.
set -euo pipefail
cd "$(dirname "$0")/.."

# Builds the .deb from the source folder here into $1, with the release
# presets (CMakePresets.json), in build-release/ inside it: the build
# folder's place beside the source is in the debug details (the relative
# paths the generated code includes by), its name is not. CPack takes the
# files' times from SOURCE_DATE_EPOCH.
build_deb() {
    rm -rf build-release
    cmake --preset release >/dev/null
    cmake --build --preset release --parallel "$(nproc)" >/dev/null
    cpack --preset release -G DEB >/dev/null
    find build-release/packages -maxdepth 1 \( -name '*.deb' -o -name '*.ddeb' \) -exec cp {} "$1/" \;
    rm -rf build-release
}

# In the Debian 13 root (on the source tarball's files at /src): its .deb and
# the Windows zips with the Qt source, into build-debian13-release/.
if [ "${1:-}" = --in-debian13 ]; then
    export SOURCE_DATE_EPOCH=$2
    out=$PWD/build-debian13-release
    mkdir -p "$out"
    build_deb "$out"
    scripts/windows.sh --qt-source
    cp build-windows/kovrane-*-windows-x64.zip build-windows/kovrane-*-windows-x64-standin.zip \
        build-windows/kovrane-*-windows-x64-qt-source.tar.xz "$out/"
    exit 0
fi

scripts/lib/deps.sh @build git dpkg-dev file xz-utils
start=$(date +%s)
commit=$(git rev-parse --short HEAD)
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
export SOURCE_DATE_EPOCH
version=$(git show HEAD:CMakeLists.txt | sed -n 's/^project(Kovrane VERSION \([0-9.]*\).*/\1/p')
name=kovrane-$version
dist=$PWD/dist
rm -rf "$dist"
mkdir "$dist"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The source: git archive gives the files in the tree's order, each with the
# commit's time and no owner, and the commit's id in its header.
git archive --format=tar --prefix="$name/" HEAD | xz -T1 -6 >"$dist/$name.tar.xz"
tar -xJf "$dist/$name.tar.xz" -C "$work"
cd "$work/$name"

build_deb "$dist"
echo "Built the Debian 12 package; now the Debian 13 one and the Windows zips in the Debian 13 root" >&2
scripts/debian13.sh --out build-debian13-release "$dist" '*' \
    scripts/release.sh --in-debian13 "$SOURCE_DATE_EPOCH"

cd "$dist"
rm -f SHA256SUMS
LC_ALL=C sha256sum -- * >"$work/SHA256SUMS"
mv "$work/SHA256SUMS" .
echo "Made the release of $commit in $dist in $(($(date +%s) - start)) s:"
ls -l --time-style=+ "$dist" | sed 1d
