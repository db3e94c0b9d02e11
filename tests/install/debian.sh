#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The .deb as Debian's tools take it: lintian without an error or a warning,
# on it and its dbgsym package; the launcher stripped, and its debug symbols,
# where the build has them, in the dbgsym package where gdb finds them by the
# launcher's build ID; Debian's changelog compressed without a name or time
# and naming the package's version and maintainer; the copyright file in
# Debian's machine-readable form, each of its licences one of the source's.
#     debian.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1
source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/packages" >"$scratch/cpack.log" 2>&1 ||
    { echo "FAIL: cpack: $(cat "$scratch/cpack.log")"; exit 1; }
deb=$(echo "$scratch"/packages/*.deb)
ddeb=$(echo "$scratch"/packages/*.ddeb)
[ -f "$deb" ] || { echo "FAIL: cpack made no .deb: $(ls "$scratch/packages")"; exit 1; }
dpkg-deb -x "$deb" "$scratch/deb"
binary=$scratch/deb/usr/bin/kovrane
doc=$scratch/deb/usr/share/doc/kovrane

# Each check prints what it found and fails with a reason.
lintian_tags() {
    local packages=("$deb")
    [ ! -f "$ddeb" ] || packages+=("$ddeb")
    # As root lintian says that it would rather not be; that is no tag.
    lintian --fail-on error,warning "${packages[@]}" >"$scratch/lintian" 2>&1
    local status=$?
    grep -v '^running with root privileges' "$scratch/lintian"
    [ $status -eq 0 ] || return 1
    echo "lintian $(lintian --version | grep -o '[0-9][0-9.]*' | head -n1): no error or warning on" \
        "$(basename -a "${packages[@]}" | xargs)"
}

# The sections of an ELF file, one a line.
sections() { LC_ALL=C readelf -W -S "$1" 2>/dev/null | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\) .*/\1/p'; }

stripped() {
    local left
    left=$(sections "$binary" | grep -E '^\.(symtab|debug_)')
    [ -z "$left" ] || { echo "usr/bin/kovrane keeps ${left//$'\n'/ }"; return 1; }
    echo "usr/bin/kovrane has no symbol table or debug sections"
}

debug_symbols() {
    local id file
    # A launcher built without debug information has none to keep.
    if ! sections "$build/kovrane" | grep -qx '\.debug_info'; then
        [ ! -f "$ddeb" ] || { echo "a dbgsym package for a build without debug information"; return 1; }
        echo "the build has no debug information, and cpack made no dbgsym package"
        return
    fi
    id=$(LC_ALL=C readelf -n "$binary" | sed -n 's/^ *Build ID: *//p')
    [ -n "$id" ] || { echo "usr/bin/kovrane has no build ID"; return 1; }
    file=usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
    [ -f "$ddeb" ] || { echo "cpack made no dbgsym package: $(ls "$scratch/packages")"; return 1; }
    dpkg-deb -x "$ddeb" "$scratch/ddeb"
    [ -f "$scratch/ddeb/$file" ] || { echo "no $file in the dbgsym package: $(cd "$scratch/ddeb" && find . -type f)"; return 1; }
    sections "$scratch/ddeb/$file" | grep -qx '\.debug_info' || { echo "$file has no .debug_info"; return 1; }
    # gdb also follows the launcher's debug link, which names the file and its CRC.
    [ "$(LC_ALL=C readelf -W -p .gnu_debuglink "$binary" | sed -n 's/^ *\[ *0\] *//p')" = "${id:2}.debug" ] ||
        { echo "usr/bin/kovrane's debug link is not ${id:2}.debug"; return 1; }
    echo "the dbgsym package has $file for build ID $id"
}

changelog() {
    local gz=$doc/changelog.Debian.gz header field package entry
    # gzip's header: flags (byte 3) without a file name (8), a time (bytes 4-7) of 0.
    header=$(od -An -tu1 -j3 -N5 "$gz" | xargs)
    [ "$header" = "0 0 0 0 0" ] || { echo "changelog.Debian.gz has a name or time in its header: $header"; return 1; }
    gunzip -c "$gz" >"$scratch/changelog"
    for field in Version Maintainer; do
        package=$(dpkg-deb -f "$deb" "$field")
        entry=$(dpkg-parsechangelog -l "$scratch/changelog" -S "$field")
        [ "$package" = "$entry" ] || { echo "the changelog's $field is [$entry], the package's [$package]"; return 1; }
    done
    echo "changelog.Debian.gz: $(dpkg-parsechangelog -l "$scratch/changelog" -S Version), $(dpkg-parsechangelog -l "$scratch/changelog" -S Date)"
}

copyright() {
    local file=$doc/copyright licence
    [ "$(head -n1 "$file")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
        { echo "the copyright file is not in Debian's machine-readable form: $(head -n1 "$file")"; return 1; }
    # A licence of one paragraph of files, or an expression of them (A OR B).
    for licence in $(sed -n 's/^License: *//p' "$file" | tr ' ' '\n' | grep -vxE 'OR|AND|WITH' | sort -u); do
        [ -f "$source/LICENSES/$licence.txt" ] || { echo "the copyright file names $licence, which is not in LICENSES/"; return 1; }
    done
    echo "copyright: $(sed -n 's/^License: *//p' "$file" | sort -u | xargs)"
}

failures=0
for check in lintian_tags stripped debug_symbols changelog copyright; do
    if out=$($check 2>&1); then
        echo "ok: $check: $out"
    else
        echo "FAIL: $check: $out"
        failures=$((failures + 1))
    fi
done
[ $failures -eq 0 ]
