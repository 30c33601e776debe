#!/bin/sh
# Makes the desktop icons from the ship's vector art: the fighter and its
# engine flame, as the game's ship picture stacks them, on a dark rounded
# tile, each size rendered from the vectors by librsvg (no scaled bitmaps).
# Usage: make-icons.sh RSVG_CONVERT ART_DIR OUTDIR SIZE...
# Writes OUTDIR/drevak.svg (the icon at 256 units) and
# OUTDIR/SIZExSIZE/drevak.png for each size.
set -e

rsvg=$1
art=$2
out=$3
shift 3

# The art files' own <svg> elements, nested as they are: each keeps its
# 50x50 view box (and clips to it, as the baked 50x50 picture does).
art_element() {
    sed -e '/^<?xml/d' -e '/^<!DOCTYPE/d' "$art/$1"
}

mkdir -p "$out"
# A 256 tile with a faint rim and rounded corners; the ship fills the middle
# 192 units, three quarters of it.
{
    echo '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">'
    echo '  <rect x="8" y="8" width="240" height="240" rx="44" fill="#0b1024" stroke="#3a4f8f" stroke-width="6"/>'
    echo '  <g transform="translate(32 32) scale(3.84)">'
    art_element fighter-flame1.svg
    art_element fighter.svg
    echo '  </g>'
    echo '</svg>'
} >"$out/drevak.svg.new"
mv "$out/drevak.svg.new" "$out/drevak.svg"

for size in "$@"; do
    mkdir -p "$out/${size}x${size}"
    "$rsvg" --width "$size" --height "$size" --format png \
        --output "$out/${size}x${size}/drevak.png.new" "$out/drevak.svg"
    mv "$out/${size}x${size}/drevak.png.new" "$out/${size}x${size}/drevak.png"
done
