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
#     windows.sh [windows|windows-bench]
# windows-bench (CMakePresets.json) builds all that into build-windows-bench/,
# with the benchmarks' floor program, whose picture the bench build decodes.
set -euo pipefail
cd "$(dirname "$0")/.."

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
zip=$out/kovrane-$version-windows-x64.zip
standin_zip=$out/kovrane-$version-windows-x64-standin.zip
pack=$(mktemp -d)
trap 'rm -rf "$pack"' EXIT
mkdir "$pack/kovrane" "$pack/standin"
cp "$out/kovrane.exe" "$pack/kovrane/"
sed "s/@VERSION@/$version/g; s/\$/\r/" docs/windows-readme.txt.in >"$pack/kovrane/README.txt"
cp "$out/vexlun2.exe" standin/samples/sample.rom standin/samples/sample.bin "$pack/standin/"
rm -f "$out"/kovrane-*-windows-x64*.zip
(cd "$pack/kovrane" && zip -q -X "$zip" kovrane.exe README.txt)
(cd "$pack/standin" && zip -q -X "$standin_zip" vexlun2.exe sample.rom sample.bin)
echo "Built $out/kovrane.exe; packed $zip and $standin_zip"
