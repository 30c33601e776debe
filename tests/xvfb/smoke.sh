#!/bin/sh
# Real-display test: the real game full screen under Xvfb with a window
# manager, driven by xdotool. What is on the screen must be the picture the
# replay tool draws for the same screen (compare.sh): the title, a game just
# begun, and the title again after leaving it. On the way the keys must reach
# the game: Space starts a game, P pauses, Escape leaves the game, Escape quits
# with status 0.
# Usage: smoke.sh GAME REPLAY DATA_DIR WIDTHxHEIGHT
set -u
game=$1
replay=$2
data=$3
size=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
fail() {
    echo "xvfb smoke $size: $*" >&2
    [ -s "$work/game.err" ] && cat "$work/game.err" >&2
    exit 1
}
. "$here/display.sh"
cleanup() {
    stop_all
    rm -rf "$work"
}
trap cleanup EXIT

# The reference frames, drawn headless by the replay tool in a copy of the
# data folder made of links (its shots land in the folder it runs in): the
# title's first frame, and the game 1.4 s after Space, at the same moment of
# a game as the screenshot below. Only the star field (which goes on from the
# title's, so it is elsewhere) and the first shot differ between the two.
mkdir "$work/data"
ln -s "$data"/* "$work/data/"
cat >"$work/reference.txt" <<EOF
at 16 shot title.bmp
at 1000 press SPACE
at 1200 release SPACE
at 2400 shot game.bmp
at 2500 quit
EOF
(cd "$work/data" && "$replay" "$work/reference.txt") >"$work/replay.log" 2>&1 ||
    fail "the replay tool could not draw the reference frames: $(cat "$work/replay.log")"

start_display "$size"
start_game "$game" "$data"

# A desktop's window manager gives a full-screen window the whole screen.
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
    distance=$(sh "$here/compare.sh" "$work/$1.png" "$work/data/$2")
    case $? in
    0) return 0 ;;
    1) return 1 ;;
    *) fail "could not compare $1.png with $2" ;;
    esac
}
# shows NAME REFERENCE TRIES: the screen comes to show the reference within
# TRIES screenshots; a busy machine may take a moment to draw a new screen.
shows() {
    tries=$3
    until looks_like "$1" "$2"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.3
    done
}
# hides NAME REFERENCE TRIES: the screen comes to show something else.
hides() {
    tries=$3
    while looks_like "$1" "$2"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.3
    done
}
key() {
    xdotool keydown --window "$window" "$1" 2>/dev/null
    sleep 0.2
    xdotool keyup --window "$window" "$1" 2>/dev/null
}
alive() {
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended $1"
}

# The title, once the picture fills the resized window.
shows title title.bmp 5 || fail "the screen does not show the title (distance $distance)"
title=$distance

key space
sleep 1.0
shows game game.bmp 3 || fail "the screen does not show the game 1.4 s after Space (distance $distance)"
play=$distance

key p
sleep 0.3
alive "on P"
hides pause game.bmp 3 || fail "P did not pause: the screen still shows the game (distance $distance)"
paused=$distance

key Escape   # leaves the game for the title screen
sleep 0.5
alive "when leaving the pause screen"
shows back title.bmp 3 || fail "Escape on the pause screen did not bring back the title (distance $distance)"
back=$distance

key Escape   # ends the program
wait_exit "$game_pid" 5
[ -n "$status" ] || fail "the game did not end on Escape"
game_pid=""
[ "$status" -eq 0 ] || fail "the game ended with status $status"
echo "xvfb smoke $size: distance to the replay's frames: title $title, game $play," \
    "pause $paused (must differ), title again $back; exit status 0"
