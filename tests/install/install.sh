#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` and the packages hold: the launcher at bin/ under the
# prefix, and its menu entry, icons and description under share/, valid and
# naming one another, beside its Plasma settings, manual page and licences;
# for the .deb also Debian's changelog and the libraries it needs to run.
#     install.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# same WHAT EXPECTED ACTUAL
same() {
    [ "$2" = "$3" ] || fail "$1: expected [$2], got [$3]"
    echo "ok: $1: $(echo $3)"
}

files="bin/kovrane
share/applications/kovrane.desktop
$(for size in 16 22 24 32 48 64 128 256; do echo "share/icons/hicolor/${size}x$size/apps/kovrane.png"; done)
share/metainfo/org.example.kovrane.metainfo.xml
share/kovrane/plasma/kdeglobals
share/man/man6/kovrane.6.gz
share/doc/kovrane/copyright"
files=$(sort <<<"$files")
# Debian's changelog is the .deb's alone.
deb_files=$( (echo "$files" && echo share/doc/kovrane/changelog.Debian.gz) | sort)

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
same "installed files" "$files" "$(cd "$scratch/prefix" && find . -type f -printf '%P\n' | sort)"
[ -x "$scratch/prefix/bin/kovrane" ] || fail "bin/kovrane is not executable"

share=$scratch/prefix/share
entry=$share/applications/kovrane.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate refuses $entry"
# Every remark counts, down to the pedantic ones, which do not fail the
# validation: each is a line "X: ID:LINE: TAG" (X the severity's letter).
appstreamcli validate --pedantic --no-net "$share/metainfo/org.example.kovrane.metainfo.xml" \
    >"$scratch/appstream" 2>&1 || fail "appstreamcli refuses the metainfo: $(cat "$scratch/appstream")"
! grep -E '^[A-Z]: ' "$scratch/appstream" ||
    fail "appstreamcli validate --pedantic has remarks on the metainfo: $(cat "$scratch/appstream")"
echo "ok: desktop-file-validate and appstreamcli validate --pedantic --no-net accept the entry and the metainfo without a remark"
# key NAME: the value of a key in the entry's [Desktop Entry] group
key() { sed -n "/^\[Desktop Entry\]/,/^\[/s/^$1=//p" "$entry"; }
[ -x "$scratch/prefix/bin/$(key Exec)" ] || fail "the entry runs [$(key Exec)], which is not installed"
icons=$(cd "$share/icons" && find . -name "$(key Icon).png" | wc -l)
same "icons by the entry's name" 8 "$icons"
same "the metainfo's launchable" "kovrane.desktop" \
    "$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$share/metainfo/"*.xml)"

cpack --config "$build/CPackConfig.cmake" -B "$scratch/packages" >/dev/null
deb=$(echo "$scratch"/packages/*.deb)
tgz=$(echo "$scratch"/packages/*.tar.gz)
[ -f "$deb" ] && [ -f "$tgz" ] || fail "cpack made: $(ls "$scratch/packages")"
same ".deb files" "$(sed 's:^:./usr/:' <<<"$deb_files")" \
    "$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)"
same ".deb package" "kovrane" "$(dpkg-deb -f "$deb" Package)"
# For the release it was built on, whose Qt it needs.
same ".deb version" "$version-1~$(. /etc/os-release && echo "$ID$VERSION_ID")" "$(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 qt6-qpa-plugins; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail ".deb does not depend on $package: $depends"
done
echo "ok: .deb depends on $depends"
same ".deb recommends" "qt6-wayland, qt6-translations-l10n" "$(dpkg-deb -f "$deb" Recommends)"
same ".tar.gz files" "$(sed "s:^:$(basename "$tgz" .tar.gz)/:" <<<"$files")" \
    "$(tar -tzf "$tgz" | grep -v '/$' | sort)"
