#!/bin/sh
# Checks the screenshot comparison itself, without a display: screens made
# from the replay tool's frames as each display size shows them must pass,
# also at another moment of the title and with the game's star field a row
# off; black, cropped, shifted and wrongly scaled ones must fail. The title is
# compared with the tolerance of compare.sh, the game (whose star field the
# real-display test places as on the screen) with its tighter 0.012.
# Usage: compare_check.sh CONVERT REPLAY DATA_DIR
set -u
convert=$1
replay=$2
data=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

mkdir "$work/data"
ln -s "$data"/* "$work/data/"
# The title's first frame and one 5 s on, a game 4.5 s after Space, and the
# same game begun a title frame later (its star field a row further down).
cat >"$work/reference.txt" <<EOF
at 16 shot title.bmp
at 5000 shot later.bmp
at 6000 press SPACE
at 6200 release SPACE
at 10500 shot game.bmp
at 10600 quit
EOF
cat >"$work/row.txt" <<EOF
at 6016 press SPACE
at 6216 release SPACE
at 10516 shot row.bmp
at 10616 quit
EOF
for script in reference.txt row.txt; do
    (cd "$work/data" && "$replay" "$work/$script") >"$work/replay.log" 2>&1 || {
        echo "compare check: the replay tool failed: $(cat "$work/replay.log")" >&2
        exit 1
    }
done

# expect pass|fail NAME SCREEN REFERENCE
expect() {
    tolerance=0.045
    case $4 in
    *game.bmp) tolerance=0.012 ;;
    esac
    distance=$(sh "$here/compare.sh" "$convert" "$3" "$4" $tolerance)
    status=$?
    case $1:$status in
    pass:0 | fail:1) verdict=ok ;;
    *)
        verdict=WRONG
        failures=$((failures + 1))
        ;;
    esac
    echo "compare check: $2: distance $distance, must $1: $verdict"
}

for size in 800x600 1024x768 1920x1080; do
    width=${size%x*}
    height=${size#*x}
    # The game's area on this screen: the whole height on a wide one.
    if [ $((width * 3)) -le $((height * 4)) ]; then
        area=${width}x$((width * 3 / 4))
    else
        area=$((height * 4 / 3))x$height
    fi
    # screen FRAME OUT [OPTIONS...]: the frame scaled into the game's area and
    # centred on a black screen of this size; OPTIONS change the frame first.
    screen() {
        screen_from=$1
        screen_to=$2
        shift 2
        "$convert" "$work/data/$screen_from" "$@" -resize "$area!" -background black -gravity center \
            -extent "$size" "$work/$screen_to.miff"
    }
    for frame in title game; do
        s="$size $frame"
        screen $frame.bmp $frame
        expect pass "$s as shown" "$work/$frame.miff" "$work/data/$frame.bmp"
        # The picture doctored, on the wide screen (the letterboxed one).
        if [ "$size" = 1920x1080 ]; then
            # Shifted right and down by 6 pixels of the game's picture.
            shift=6
            screen $frame.bmp right -gravity northwest -background black -splice ${shift}x0 \
                -crop 800x600+0+0 +repage
            expect fail "$s shifted right by $shift" "$work/right.miff" "$work/data/$frame.bmp"
            screen $frame.bmp down -gravity northwest -background black -splice 0x$shift \
                -crop 800x600+0+0 +repage
            expect fail "$s shifted down by $shift" "$work/down.miff" "$work/data/$frame.bmp"
            # Cropped: the top 10% of the picture missing, the rest moved up.
            screen $frame.bmp cropped -gravity northwest -crop 800x540+0+60 +repage -background black \
                -extent 800x600
            expect fail "$s top rows cut off" "$work/cropped.miff" "$work/data/$frame.bmp"
            # Scaled 10% too small, and 10% too large (its edges cut off).
            screen $frame.bmp small -resize 720x540 -background black -gravity center -extent 800x600
            expect fail "$s 10% too small" "$work/small.miff" "$work/data/$frame.bmp"
            screen $frame.bmp large -resize 880x660 -gravity center -extent 800x600
            expect fail "$s 10% too large" "$work/large.miff" "$work/data/$frame.bmp"
        fi
        "$convert" -size "$size" xc:black "$work/black.miff"
        expect fail "$s black" "$work/black.miff" "$work/data/$frame.bmp"
    done
    # The title a few seconds on: the star field and the help line elsewhere.
    screen later.bmp later
    expect pass "$size title 5 s later" "$work/later.miff" "$work/data/title.bmp"
    # The game with its star field a row off, as placing it may leave it.
    screen row.bmp row
    expect pass "$size game, star field a row off" "$work/row.miff" "$work/data/game.bmp"
    # One screen's picture where the other should be.
    expect fail "$size game for title" "$work/game.miff" "$work/data/title.bmp"
    expect fail "$size title for game" "$work/title.miff" "$work/data/game.bmp"
    if [ "$size" != 800x600 ]; then
        # What Xvfb shows without a window manager: the full-screen window
        # stays 800x600 in the middle and shows the bottom left of the picture
        # as drawn for the whole screen.
        "$convert" "$work/title.miff" -gravity northwest -crop 800x600+0+$((height - 600)) +repage \
            -background black -gravity center -extent "$size" "$work/window.miff"
        expect fail "$size without a window manager" "$work/window.miff" "$work/data/title.bmp"
        # The picture not scaled at all, in the middle of the screen.
        "$convert" "$work/data/title.bmp" -background black -gravity center -extent "$size" \
            "$work/unscaled.miff"
        expect fail "$size not scaled" "$work/unscaled.miff" "$work/data/title.bmp"
        # Stretched over the whole screen, its shape not kept.
        "$convert" "$work/data/title.bmp" -resize "$size!" "$work/stretched.miff"
        if [ "$area" != "$size" ]; then
            expect fail "$size stretched to the whole screen" "$work/stretched.miff" \
                "$work/data/title.bmp"
        fi
    fi
done

if [ "$failures" -ne 0 ]; then
    echo "compare check: $failures verdicts wrong" >&2
    exit 1
fi
echo "compare check: every verdict right"
