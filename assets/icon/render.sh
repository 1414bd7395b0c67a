#!/usr/bin/env bash
# Renders c3widescreen.svg to the files the builds take, which are committed so
# that a build needs neither tool: png/c3widescreen-N.png for each size, and
# c3widescreen.ico holding them all (128 and 256 stored as PNG, which Windows
# reads from Vista on).
# Needs rsvg-convert (librsvg2-bin) and icotool (icoutils).
set -euo pipefail
cd "$(dirname "$0")"

sizes=(16 24 32 48 64 128 256)
mkdir -p png
small=()
for size in "${sizes[@]}"; do
    out=png/c3widescreen-$size.png
    rsvg-convert -w "$size" -h "$size" c3widescreen.svg -o "$out"
    [ "$size" -ge 128 ] || small+=("$out")
done
icotool -c -o c3widescreen.ico "${small[@]}" -r png/c3widescreen-128.png -r png/c3widescreen-256.png
