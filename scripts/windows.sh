#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Windows launcher, build-windows/kovrane.exe (64-bit, static, no
# DLLs beside it), and the stand-in build-windows/vexlun2.exe, cross-compiled
# with MinGW-w64 against a static Qt built once per machine
# (scripts/build-windows-qt.sh). Then packs what a Windows user downloads, named
# by the project's version (CMake's project()):
#   build-windows/kovrane-VERSION-windows-x64.zip          kovrane.exe and how to use it
#   build-windows/kovrane-VERSION-windows-x64-standin.zip  the stand-in and sample files
# Arguments go to CMake's configure step (the benchmark's floor program:
# -DKOVRANE_BENCHMARKS=ON -DKOVRANE_FLOOR_PIXELS=build/bench/headerpixels.cpp
# of the machine's own build).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh @windows
qt=$(scripts/build-windows-qt.sh)
# CMake keeps where it found Qt: a build made with another Windows Qt (other
# switches, another version) starts afresh.
if [ -f build-windows/CMakeCache.txt ] &&
    ! grep -qxF "Qt6_DIR:PATH=$qt/lib/cmake/Qt6" build-windows/CMakeCache.txt; then
    rm -rf build-windows/CMakeCache.txt build-windows/CMakeFiles
fi

# Debian's Qt 6.8 source leaves a static Qt's plugins (the Windows platform
# and the styles) out of the programs that use it unless asked to put them in
# (Qt 6.4 has no such switch, hence no word on an unused one).
cmake --no-warn-unused-cli -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQT_SKIP_AUTO_PLUGIN_INCLUSION=OFF \
    -DCMAKE_PREFIX_PATH="$qt" -DCMAKE_FIND_ROOT_PATH="$qt" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "$@" >/dev/null
cmake --build build-windows --parallel "$(nproc)"

out=$PWD/build-windows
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
