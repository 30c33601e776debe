#!/bin/sh
# Makes the desktop icons from the player's ship picture: magenta made
# transparent, scaled up with hard pixel edges on a dark rounded tile.
# Usage: make-icons.sh CONVERT SHIP.bmp OUTDIR SIZE...
# Writes OUTDIR/SIZExSIZE/drevak.png for each size; does nothing when they are
# all newer than the picture and this script.
set -e

convert=$1
ship=$2
out=$3
shift 3

if [ ! -f "$ship" ]; then
    # The baker has not produced the art yet; the install step will name the
    # missing icons if it is run before it does.
    echo "make-icons: $ship not found: icons not made" >&2
    exit 0
fi

stale=""
for size in "$@"; do
    icon="$out/${size}x${size}/drevak.png"
    if [ ! -f "$icon" ] || [ -n "$(find "$ship" "$0" -newer "$icon")" ]; then
        stale=yes
    fi
done
[ -n "$stale" ] || exit 0

work="$out/work"
mkdir -p "$work"

# The ship alone, without its magenta surround.
"$convert" "$ship" -alpha set -transparent '#ff00ff' -trim +repage "PNG32:$work/ship.png"

# Scale by a whole factor so every pixel of the art stays a clean square;
# 256 is the master tile and the ship fills about three quarters of it.
tile=256
room=192
dims=$("$convert" "$work/ship.png" -format '%w %h' info:)
w=${dims% *}
h=${dims#* }
side=$w
[ "$h" -gt "$side" ] && side=$h
factor=$((room / side))
[ "$factor" -ge 1 ] || factor=1
"$convert" "$work/ship.png" -filter point -resize "$((factor * 100))%" \
    -resize "${room}x${room}>" "PNG32:$work/ship-big.png"

# Dark blue tile with rounded corners and a faint rim, the ship centred on it.
"$convert" -size "${tile}x${tile}" xc:none \
    -fill '#0b1024' -stroke '#3a4f8f' -strokewidth 6 \
    -draw "roundrectangle 8,8 $((tile - 9)),$((tile - 9)) 44,44" \
    "$work/ship-big.png" -gravity center -composite "PNG32:$work/master.png"

for size in "$@"; do
    mkdir -p "$out/${size}x${size}"
    "$convert" "$work/master.png" -resize "${size}x${size}" \
        "PNG32:$out/${size}x${size}/drevak.png"
done
