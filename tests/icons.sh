#!/usr/bin/env bash
# The menu icons show the Windows icon's own pixel art: each PNG, pixel for
# pixel and in its transparency, is the .ico's 32 or 16 pixel image, scaled by
# a whole factor or centred on a clear square.
#     icons.sh IMAGES_DIR
set -euo pipefail
images=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# size  the .ico's image (0: 32x32, 1: 16x16)  how it is made from it
cases="16 1 -sample 100%
22 1 -gravity center -background none -extent 22x22
24 1 -gravity center -background none -extent 24x24
32 0 -sample 100%
48 1 -sample 300%
64 0 -sample 200%
128 0 -sample 400%
256 0 -sample 800%"

while read -r size image operations; do
    png="$images/icons/kovrane-$size.png"
    [ "$(identify -format '%wx%h %[channels]' "$png")" = "${size}x$size srgba" ] ||
        { echo "FAIL: $png is $(identify -format '%wx%h %[channels]' "$png"), not ${size}x$size RGBA"; exit 1; }
    # shellcheck disable=SC2086
    convert "$images/kovrane.ico[$image]" $operations "PNG32:$scratch/expected.png"
    differing=$(compare -metric AE "$png" "$scratch/expected.png" null: 2>&1) || true
    [ "$differing" = 0 ] || { echo "FAIL: $png differs from kovrane.ico[$image] $operations in $differing pixels"; exit 1; }
    echo "ok: kovrane-$size.png is kovrane.ico[$image] $operations"
done <<<"$cases"
