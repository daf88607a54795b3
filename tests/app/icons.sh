#!/bin/sh
# SPDX-License-Identifier: MIT
# The PNG icons the build makes are the 32 x 32 picture scaled by nearest
# neighbour: each equals ImageMagick's -sample of the picture, pixel for pixel.
# Usage: icons.sh PICTURE ICON-DIR SCRATCH-DIR
picture=$1 icons=$2 scratch=$3
for tool in convert compare identify; do
  command -v $tool >/dev/null 2>&1 || { echo "$tool is missing (package imagemagick)"; exit 1; }
done
mkdir -p "$scratch" || exit 1
failures=0
for size in 48 64 128 256; do
  png=$icons/${size}x${size}/tarnby.png
  if [ ! -f "$png" ]; then
    echo "FAIL: no $png"
    failures=$((failures + 1))
    continue
  fi
  format=$(identify -format '%m %wx%h' "$png")
  [ "$format" = "PNG ${size}x${size}" ] || { echo "FAIL: $png is $format"; failures=$((failures + 1)); }
  convert "$picture" -sample "${size}x${size}!" "$scratch/expected-$size.png" || exit 1
  differing=$(compare -metric AE "$png" "$scratch/expected-$size.png" null: 2>&1)
  if [ "$differing" != 0 ]; then
    echo "FAIL: $png differs from the picture sampled to $size x $size in $differing pixels"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "icons checked"
