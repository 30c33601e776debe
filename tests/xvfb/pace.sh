#!/bin/sh
# Real-display test of the game's pace: the title, the pause screen and the
# credits run one pass per flip, and the flips come at the display's pace,
# about 60 a second, at any screen size; with sync to the display's refresh
# turned off (SDL12COMPAT_SYNC_TO_VBLANK=0) the game's own flip holds the pace.
# With "hidden", the window is also minimized for 10 s: the game must come back
# drawing at its pace, and end within a second on SIGTERM while hidden.
# Usage: pace.sh GAME DATA_DIR FLIP_COUNTER WIDTHxHEIGHT default|off [hidden]
set -u
game=$1
data=$2
counter=$3
size=$4
sync=$5
hidden=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
test_name="xvfb pace $size $sync $hidden"
. "$here/../support/xvfb.sh"
. "$here/flips.sh"

# Above the game's own 800x600 the picture is scaled by Mesa's software
# renderer and drawn by Xvfb, and on two processors those and the game together
# reach 43 to 44 flips a second whatever the game does (its own pass is about
# 0.2 ms of the 16.7): that pace is the test machine's, so it is measured only
# where the renderer and the server leave the game a processor of its own.
processors=$(nproc 2>/dev/null || echo 1)
if [ "$size" != 800x600 ] && [ "$processors" -le 2 ]; then
    echo "$test_name: skipped: $processors processors, too few for Xvfb and the software renderer to scale the picture to $size at 60 a second"
    exit 77
fi

lowest=45
highest=75
# at_pace WHAT: the flips of the next two seconds come 45 to 75 a second.
at_pace() {
    flip_rate 2
    [ "$rate" -ge "$lowest" ] && [ "$rate" -le "$highest" ] ||
        fail "$1: $rate flips a second (cpu $cpu%), not $lowest to $highest"
    report="$report $1 $rate/s (cpu $cpu%),"
}

start_display "$size"
if [ "$sync" = off ]; then
    SDL12COMPAT_SYNC_TO_VBLANK=0 start_counted_game "$game" "$data" "$counter"
else
    start_counted_game "$game" "$data" "$counter"
fi
xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true
sleep 1
report=""
at_pace title

if [ "$hidden" = hidden ]; then
    xdotool windowminimize --sync "$window" 2>/dev/null || fail "the window could not be minimized"
    sleep 10
    alive "while minimized"
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowmap --sync "$window"
    sleep 0.5
    at_pace "title restored after 10 s minimized"
    xdotool windowminimize --sync "$window" 2>/dev/null
    sleep 1
    kill -TERM "$game_pid"
    wait_exit "$game_pid" 1
    [ -n "$status" ] || fail "the game did not end within 1 s of SIGTERM while minimized"
    game_pid=""
    [ "$status" -eq 0 ] || fail "the game ended with status $status on SIGTERM"
    echo "xvfb pace $size $sync hidden:$report ended on SIGTERM while minimized"
    exit 0
fi

key space
sleep 0.5
key p
sleep 0.5
alive "on P"
# A game flips ten times a second: the pause screen's pace shows it is paused.
at_pace pause
key Escape  # leaves the game
sleep 0.5
key Control_L+c
sleep 0.5
alive "when opening the credits"
at_pace credits
# Escape ends the credits (the title resumes); only the next one ends the game:
# had the credits not been open, the first would have ended it.
key Escape
sleep 0.5
alive "when Escape ended the credits"
key Escape
wait_exit "$game_pid" 5
[ -n "$status" ] || fail "the game did not end on Escape"
game_pid=""
[ "$status" -eq 0 ] || fail "the game ended with status $status"
echo "xvfb pace $size $sync:$report exit status 0"
