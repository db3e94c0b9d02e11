#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Two builds of the launcher from the same source as the release makes them
# (the release preset, in build-release/ inside the source, the time from
# SOURCE_DATE_EPOCH), in two source folders of different names and with the
# files' times apart: the same program once stripped, build ID and all.
#     reproducible.sh SOURCE_DIR
set -euo pipefail
source=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

export SOURCE_DATE_EPOCH=1700000000
folders=("$scratch/one/kovrane" "$scratch/a-second-folder/kovrane-checkout")
for folder in "${folders[@]}"; do
    mkdir -p "$folder"
    (cd "$source" && tar -c --exclude=./.git --exclude=./build --exclude='./build-*' --exclude=./dist .) |
        tar -x -C "$folder"
done
# The second copy's files a day older, as a checkout made at another time has them.
find "${folders[1]}" -exec touch -h -d '-1 day' {} +

pids=()
for folder in "${folders[@]}"; do
    (cd "$folder" && cmake --preset release >"$folder.log" &&
        cmake --build --preset release --target kovrane --parallel 2 >>"$folder.log" 2>&1 &&
        strip -o "$folder.stripped" build-release/kovrane) &
    pids+=($!)
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || { cat "${folders[$i]}.log"; fail "the build in ${folders[$i]} failed"; }
done

first=${folders[0]}.stripped second=${folders[1]}.stripped
if ! cmp -s "$first" "$second"; then
    echo "the sections that differ (diffoscope on two such builds says why):"
    for section in $(readelf -SW "$first" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\) .*/\1/p'); do
        if ! cmp -s <(objcopy -O binary --only-section="$section" "$first" /dev/stdout) \
            <(objcopy -O binary --only-section="$section" "$second" /dev/stdout); then
            echo "  $section"
        fi
    done
    fail "two builds in ${folders[0]#$scratch/} and ${folders[1]#$scratch/}: $(cmp -l "$first" "$second" | wc -l) bytes differ"
fi
echo "ok: the launcher built in ${folders[0]#$scratch/}/build-release and ${folders[1]#$scratch/}/build-release is the same, $(stat -c %s "$first") bytes stripped, build ID $(readelf -n "$first" | sed -n 's/.*Build ID: //p')"
