#!/bin/sh
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Mends the dbgsym package that CPack (3.25 and 3.31 alike) makes beside the
# .deb: its md5sums names the debug file by its path in CPack's staging
# folder, not in the package, so that dpkg --verify and lintian find no such
# file and the build folder's name is in the package; and it has no
# /usr/share/doc of its own, which a Debian dbgsym package links to its
# package's, for the copyright and changelog; and its debug files are
# executable, which data is not. The rest stays as CPack made it; what is
# added takes the time of what is there.
#     dbgsym.sh DDEB
set -eu
ddeb=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
ar x "$ddeb"
mkdir control data
tar -xzf control.tar.gz -C control
tar -xzf data.tar.gz -C data
sed -i 's|  /.*/usr/lib/debug/|  usr/lib/debug/|' control/md5sums
touch -r control/control control/md5sums
find data/usr/lib/debug -type f -exec chmod 0644 {} +
package=$(sed -n 's/^Package: //p' control/control)
mkdir -p data/usr/share/doc
ln -s "${package%-dbgsym}" "data/usr/share/doc/$package"
touch -h -r data/usr/lib data/usr/share/doc/"$package" data/usr/share/doc data/usr/share data/usr
# Each archive as CPack writes it: ./-relative names in order, root's, and
# gzip without a name or time; no time after SOURCE_DATE_EPOCH where it is set.
for part in control data; do
    (cd "$part" && find . -mindepth 1 | LC_ALL=C sort |
        tar -c --no-recursion --owner=0 --group=0 --numeric-owner \
            ${SOURCE_DATE_EPOCH:+--mtime=@$SOURCE_DATE_EPOCH --clamp-mtime} -T -) | gzip -9n >"$part.tar.gz"
done
rm -f "$ddeb"
ar rcD "$ddeb" debian-binary control.tar.gz data.tar.gz
