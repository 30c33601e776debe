#!/bin/sh
# Does a screenshot of the whole display show the game's 800x600 picture?
# The game's area is cut out of the screenshot where a full screen scaled with
# its shape kept puts it (centred, black bars on a wider or taller display),
# scaled back to 800x600 and compared with a frame the replay tool drew. Both
# are blurred the same way first, so the scaling's smoothing and the star field's
# few stars at other places count little; a black, cropped, shifted or wrongly
# scaled picture moves the logo, the texts and the ship, and counts a lot.
# Usage: compare.sh CONVERT SCREENSHOT REFERENCE [TOLERANCE]
# (CONVERT: ImageMagick's convert, as the build's DREVAK_CONVERT names it)
# Prints the distance; exit status 0 within the tolerance, 1 past it, 2 when
# the pictures cannot be read.
set -u
convert=$1
shot=$2
reference=$3
# Normalised RMSE after the blur. The title at other moments (the star field
# and the help line elsewhere) measures 0.01 to 0.03; shifted by 6 pixels
# 0.07, black, cropped or wrongly scaled 0.09 and more.
tolerance=${4:-0.045}
blur=0x2

size=$("$convert" "$shot" -format '%w %h' info: 2>/dev/null) || {
    echo "compare: cannot read $shot" >&2
    exit 2
}
. "$(dirname "$0")/area.sh"
area=$(game_area $size)

distance=$("$convert" \( "$shot" +repage -gravity northwest -crop "$area" +repage -resize '800x600!' \) \
    "$reference" -alpha off -blur "$blur" -metric RMSE -compare -format '%[distortion]' info: 2>/dev/null) || {
    echo "compare: cannot compare $shot with $reference" >&2
    exit 2
}
echo "$distance"
awk -v d="$distance" -v t="$tolerance" 'BEGIN { exit !(d + 0 <= t + 0) }'
