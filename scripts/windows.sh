#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Windows launcher, build-windows/kovrane.exe (64-bit, static, no
# DLLs beside it), and the stand-in build-windows/vexlun2.exe, cross-compiled
# with MinGW-w64 against a static Qt built once per machine
# (scripts/lib/build-windows-qt.sh). Then packs what a Windows user downloads,
# named by the project's version (CMake's project()):
#   build-windows/kovrane-VERSION-windows-x64.zip          kovrane.exe and how to use it
#   build-windows/kovrane-VERSION-windows-x64-standin.zip  the stand-in and sample files
# each with LICENSE.txt (ours) and NOTICES.txt (every part linked into the
# program and its licence, scripts/windows-notices.pl); the README says where
# the source is. With --qt-source, also the Qt source that kovrane.exe was
# built from, as the release puts it beside the zips:
#   build-windows/kovrane-VERSION-windows-x64-qt-source.tar.xz
# The files in the zips, and that tarball, take their time from
# SOURCE_DATE_EPOCH where it is set (scripts/release.sh sets it).
#     windows.sh [--qt-source] [windows|windows-bench]
# windows-bench (CMakePresets.json) builds all that into build-windows-bench/,
# with the benchmarks' floor program, whose picture the bench build decodes.
set -euo pipefail
cd "$(dirname "$0")/.."

qt_source=false
if [ "${1:-}" = --qt-source ]; then
    qt_source=true
    shift
fi
preset=${1:-windows}
out=$PWD/build-$preset
scripts/lib/deps.sh @windows
KOVRANE_WINDOWS_QT=$(scripts/lib/build-windows-qt.sh)
export KOVRANE_WINDOWS_QT
if [ "$preset" = windows-bench ]; then
    scripts/lib/deps.sh @bench
    cmake --preset bench >/dev/null
    cmake --build --preset bench --target kovrane_floorwindow --parallel "$(nproc)"
fi
# CMake keeps where it found Qt: a build made with another Windows Qt (other
# switches, another version) starts afresh.
if [ -f "$out/CMakeCache.txt" ] &&
    ! grep -qxF "Qt6_DIR:PATH=$KOVRANE_WINDOWS_QT/lib/cmake/Qt6" "$out/CMakeCache.txt"; then
    rm -rf "$out/CMakeCache.txt" "$out/CMakeFiles"
fi

# Debian's Qt 6.8 source leaves a static Qt's plugins (the Windows platform
# and the styles) out of the programs that use it unless asked to put them in
# (QT_SKIP_AUTO_PLUGIN_INCLUSION=OFF in the preset; Qt 6.4 has no such switch,
# hence no word on an unused one).
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --parallel "$(nproc)"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/CMakeCache.txt")
name=kovrane-$version-windows-x64
qt_package=$(cat "$KOVRANE_WINDOWS_QT/source-package")
pack=$(mktemp -d)
trap 'rm -rf "$pack"' EXIT
mkdir "$pack/kovrane" "$pack/standin"
cp "$out/kovrane.exe" "$pack/kovrane/"
cp "$out/vexlun2.exe" standin/samples/sample.rom standin/samples/sample.bin "$pack/standin/"
# Windows' line ends for the texts.
crlf() { sed 's/$/\r/'; }
sed "s/@VERSION@/$version/g; s/@QT_PACKAGE@/${qt_package%%_*}/g; s/@QT_VERSION@/${qt_package#*_}/g" \
    docs/windows-readme.txt.in | crlf >"$pack/kovrane/README.txt"
cp "$pack/kovrane/README.txt" "$pack/standin/"
for program in kovrane vexlun2; do
    folder=$pack/kovrane
    [ "$program" = kovrane ] || folder=$pack/standin
    crlf <LICENSE >"$folder/LICENSE.txt"
    scripts/windows-notices.pl "$program.exe: its parts and their licences" "$program.exe" \
        "$out/$program.exe.map" "$KOVRANE_WINDOWS_QT" | crlf >"$folder/NOTICES.txt"
done
# The same files, the same zip: their times and modes fixed, their order given.
epoch=${SOURCE_DATE_EPOCH:-$(date +%s)}
chmod 0644 "$pack"/*/*
touch -d "@$epoch" "$pack"/*/*
rm -f "$out/$name".zip "$out/$name"-standin.zip "$out/$name"-qt-source.tar.xz
(cd "$pack/kovrane" && TZ=UTC zip -q -X "$out/$name.zip" kovrane.exe README.txt LICENSE.txt NOTICES.txt)
(cd "$pack/standin" && TZ=UTC zip -q -X "$out/$name-standin.zip" vexlun2.exe sample.rom sample.bin \
    README.txt LICENSE.txt NOTICES.txt)
echo "Built $out/kovrane.exe; packed $out/$name.zip and $out/$name-standin.zip"

# The Qt source as built, in a folder named for Debian's source package.
if $qt_source; then
    tar -c -C "$KOVRANE_WINDOWS_QT" --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner \
        --format=posix --pax-option=exthdr.name=%d/PaxHeaders/%f,delete=atime,delete=ctime \
        --transform="s|^source|$qt_package|" source | xz -T4 -6 >"$out/$name-qt-source.tar.xz"
    echo "Packed the Qt source, $out/$name-qt-source.tar.xz"
fi
