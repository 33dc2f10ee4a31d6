#!/usr/bin/env bash
# Makes the programs' Windows icons, packaging/icons/school-<program>.ico,
# from their SVG images; run it after changing an image, and commit the
# .ico files (the build compiles them in as they are). 16 and 32 pixels as
# bitmaps, for title bars and lists; 48 and 128 the PNG images beside the
# SVG, and 256 a PNG rendered here, for Explorer's larger views.
# Needs rsvg-convert (librsvg2-bin) and icotool (icoutils).
#   bash packaging/windows/make-icons.sh
set -euo pipefail
icons=$(cd "$(dirname "$0")/../icons" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for program in roster gradebook monitor; do
    for size in 16 32 256; do
        rsvg-convert -w $size -h $size "$icons/school-$program.svg" -o "$work/$program-$size.png"
    done
    icotool -c -o "$icons/school-$program.ico" "$work/$program-16.png" "$work/$program-32.png" \
        --raw="$icons/school-$program-48.png" --raw="$icons/school-$program-128.png" --raw="$work/$program-256.png"
done
