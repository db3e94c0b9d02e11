#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The menu icons show the Windows icon's own pixel art: each PNG, pixel for
# pixel and in its transparency, is the .ico's 32 or 16 pixel image, scaled by
# a whole factor or centred on a clear square; and where the .ico holds a
# 32-bit image of that size as well, that image is the PNG's pixels.
#     icons.sh IMAGES_DIR
set -euo pipefail
images=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# size  the .ico's 32-bit image of that size (-: none)  the pixel art in the .ico (0: 32x32,
# 1: 16x16)  how the icon is made from it
cases="16 - 1 -sample 100%
22 - 1 -gravity center -background none -extent 22x22
24 2 1 -gravity center -background none -extent 24x24
32 - 0 -sample 100%
48 3 1 -sample 300%
64 4 0 -sample 200%
128 - 0 -sample 400%
256 5 0 -sample 800%"

# width height bit-depth colour-type, from a PNG's header chunk, which comes first
png_header() {
    [ "$(od -An -c -j12 -N4 "$1" | tr -d ' ')" = IHDR ] || { echo "no PNG header"; return; }
    echo "$(od -An -tu4 --endian=big -j16 -N8 "$1") $(od -An -tu1 -j24 -N2 "$1")" | xargs
}

while read -r size own image operations; do
    png="$images/icons/kovrane-$size.png"
    # 8 bits a channel, colour type 6: red, green, blue and alpha.
    header=$(png_header "$png")
    [ "$header" = "$size $size 8 6" ] ||
        { echo "FAIL: $png is [$header] (width height depth type), not a ${size}x$size 8-bit RGBA PNG"; exit 1; }
    # Compared as raw RGBA bytes, alpha included: compare's metrics leave out the
    # alpha of a picture that has none.
    convert "$png" -depth 8 "RGBA:$scratch/actual.rgba"
    # shellcheck disable=SC2086
    convert "$images/kovrane.ico[$image]" $operations -depth 8 "RGBA:$scratch/expected.rgba"
    differing=$(cmp -l "$scratch/actual.rgba" "$scratch/expected.rgba" 2>&1 | wc -l) || true
    [ "$differing" = 0 ] ||
        { echo "FAIL: $png differs from kovrane.ico[$image] $operations in $differing bytes of RGBA"; exit 1; }
    if [ "$own" != - ]; then
        [ "$(identify -format '%w %h' "$images/kovrane.ico[$own]")" = "$size $size" ] ||
            { echo "FAIL: kovrane.ico[$own] is not ${size}x$size"; exit 1; }
        convert "$images/kovrane.ico[$own]" -depth 8 "RGBA:$scratch/own.rgba"
        differing=$(cmp -l "$scratch/actual.rgba" "$scratch/own.rgba" 2>&1 | wc -l) || true
        [ "$differing" = 0 ] ||
            { echo "FAIL: $png differs from kovrane.ico[$own] in $differing bytes of RGBA"; exit 1; }
    fi
    echo "ok: kovrane-$size.png is kovrane.ico[$image] $operations"
    [ "$own" = - ] || echo "ok: kovrane-$size.png is kovrane.ico[$own]"
done <<<"$cases"
