#!/bin/sh
# Real-display test: the real game full screen under Xvfb with a window
# manager (or, with `bare`, without one, as in a kiosk), driven by xdotool. What is on the screen must be the picture the
# replay tool draws for the same screen (compare.sh): the title, a game just
# begun (its star field placed as on the screen), and the title again after
# leaving it. On the way the keys must reach the game: Space starts a game,
# P pauses, Escape leaves the game, Escape quits with status 0.
# Usage: smoke.sh CONVERT GAME REPLAY DATA_DIR WIDTHxHEIGHT [bare]
set -u
convert=$1
game=$2
replay=$3
data=$4
size=$5
bare=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
test_name="xvfb smoke $size${bare:+ $bare}"
. "$here/../support/xvfb.sh"

. "$here/area.sh"

# replay SCRIPT: the replay tool draws reference frames headless, in a copy of
# the data folder made of links (its shots land in the folder it runs in).
mkdir "$work/data"
ln -s "$data"/* "$work/data/"
replay() {
    (cd "$work/data" && "$replay" "$1") >"$work/replay.log" 2>&1 ||
        fail "the replay tool could not draw the reference frames: $(cat "$work/replay.log")"
}

# The references: the title's first frame, and a game 4.5 s after Space. From
# 3 to 6 s into the first level a game looks the same but for its star field:
# the first shot has left the screen, the second line of dialogue shows, and
# the first craft comes at 15 s.
cat >"$work/reference.txt" <<EOF
at 16 shot title.bmp
at 1000 press SPACE
at 1200 release SPACE
at 5500 shot game.bmp
at 5600 quit
EOF
replay "$work/reference.txt"

# A game's star field goes on from the title's, which moves a row at every
# flip, as fast as the display takes them: on the screen it stands anywhere.
# star_row IMAGE [AREA]: the row of the star field picture at the top of a
# patch of sky (x 450 to 749, y 150 to 249 of the game's picture, where the
# game draws nothing else in the first seconds of a level), found in the
# picture laid twice on end; AREA cuts the game's picture out of a screenshot.
"$convert" "$data/Graphics/starfield.bmp" "$data/Graphics/starfield.bmp" -append \
    -crop 300x900+450+0 +repage "$work/sky.miff" || fail "cannot read the star field picture"
star_row() {
    if [ $# -gt 1 ]; then
        "$convert" "$1" +repage -gravity northwest -crop "$2" +repage -resize '800x600!' \
            -crop 300x100+450+150 +repage "$work/patch.miff"
    else
        "$convert" "$1" -crop 300x100+450+150 +repage "$work/patch.miff"
    fi || fail "cannot cut the sky out of $1"
    /usr/bin/compare -metric RMSE -subimage-search "$work/sky.miff" "$work/patch.miff" null: 2>&1 |
        sed -n 's/.* @ 0,\([0-9][0-9]*\)$/\1/p'
}
reference_row=$(star_row "$work/data/game.bmp")
[ -n "$reference_row" ] || fail "no star field found in the replay tool's game frame"

start_display "$size" ${bare:+"$bare"}
start_game "$game" "$data"

# A desktop's window manager gives a full-screen window the whole screen;
# without one the game takes it itself.
geometry=""
for i in $(seq 1 50); do
    geometry=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/^ *Geometry: //p')
    [ "$geometry" = "$size" ] && break
    sleep 0.1
done
[ "$geometry" = "$size" ] || fail "the game's window is ${geometry:-gone}, not the whole $size screen"
xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true

# looks_like NAME REFERENCE: a screenshot of the whole display, saved as
# NAME.png, shows the reference frame; sets `distance`.
looks_like() {
    import -window root "$work/$1.png" 2>/dev/null || fail "import could not take $1.png"
    distance=$(sh "$here/compare.sh" "$convert" "$work/$1.png" "$work/data/$2")
    case $? in
    0) return 0 ;;
    1) return 1 ;;
    *) fail "could not compare $1.png with $2" ;;
    esac
}
# comes_to shows|hides NAME REFERENCE TRIES: within TRIES screenshots the
# screen comes to show the reference (shows) or something else (hides); a busy
# machine may take a moment to draw a new screen.
comes_to() {
    want=$1
    tries=$4
    while :; do
        if looks_like "$2" "$3"; then seen=shows; else seen=hides; fi
        [ "$seen" = "$want" ] && return 0
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.3
    done
}

# The title, once the picture fills the resized window.
comes_to shows title title.bmp 5 || fail "the screen does not show the title (distance $distance)"
title=$distance

# shows_game TRIES: the screen comes to show the game as the replay tool draws
# it with Space pressed as many title frames later as the star fields are
# apart; then all of it but a row of the star field is the same.
shows_game() {
    tries=$1
    area=$(game_area ${size%x*} ${size#*x})
    while :; do
        import -window root "$work/game.png" 2>/dev/null || fail "import could not take game.png"
        row=$(star_row "$work/game.png" "$area")
        [ -n "$row" ] || fail "no star field found on the screen"
        later=$(((reference_row - row + 600) % 600 * 16))
        cat >"$work/matched.txt" <<EOF
at $((1000 + later)) press SPACE
at $((1200 + later)) release SPACE
at $((5500 + later)) shot matched.bmp
at $((5600 + later)) quit
EOF
        replay "$work/matched.txt"
        distance=$(sh "$here/compare.sh" "$convert" "$work/game.png" "$work/data/matched.bmp" 0.012)
        case $? in
        0) return 0 ;;
        1) ;;
        *) fail "could not compare game.png with matched.bmp" ;;
        esac
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.2
    done
}

key space
sleep 3.3
shows_game 3 || fail "the screen does not show the game 3.5 s after Space (distance $distance)"
play=$distance

key p
sleep 0.3
alive "on P"
comes_to hides pause game.bmp 3 || fail "P did not pause: the screen still shows the game (distance $distance)"
paused=$distance

key Escape   # leaves the game for the title screen
sleep 0.5
alive "when leaving the pause screen"
comes_to shows back title.bmp 3 || fail "Escape on the pause screen did not bring back the title (distance $distance)"
back=$distance

key Escape   # ends the program
wait_exit "$game_pid" 5
[ -n "$status" ] || fail "the game did not end on Escape"
game_pid=""
[ "$status" -eq 0 ] || fail "the game ended with status $status"
echo "$test_name: distance to the replay's frames: title $title, game $play (star row $row)," \
    "pause $paused (must differ), title again $back; exit status 0"
