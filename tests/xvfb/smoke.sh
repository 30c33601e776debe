#!/bin/sh
# Real-display smoke test: the real game under Xvfb, driven by xdotool.
# Space starts a game, P pauses, Escape leaves the game, Escape quits.
# Screenshots of the title and of the game must not be blank, and the game
# must end with status 0.
# Usage: smoke.sh GAME DATA_DIR
set -u
game=$1
data=$2
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
# A quit request first (SDL turns SIGTERM into one); a game that hangs and
# never reads it is killed after two seconds.
stop() {
    kill "$1" 2>/dev/null || return 0
    for i in $(seq 1 20); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null
}
cleanup() {
    [ -n "$game_pid" ] && stop "$game_pid"
    [ -n "$xvfb_pid" ] && stop "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "xvfb smoke: $*" >&2; [ -f "$work/game.err" ] && cat "$work/game.err" >&2; exit 1; }

# A display number nobody uses: Xvfb picks a free one and writes it to a pipe.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for i in $(seq 1 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=":$(cat "$work/display")"
export DISPLAY
unset SDL_VIDEODRIVER

(cd "$data" && exec "$game") 2>"$work/game.err" &
game_pid=$!

# Wait for the game's window.
window=""
for i in $(seq 1 100); do
    window=$(xdotool search --name drevak 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before showing a window"
    sleep 0.1
done
[ -n "$window" ] || fail "no game window appeared"
xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true

# Distinct colours in a screenshot: a blank screen has one or two.
colours() {
    import -window root "$1" 2>/dev/null || fail "import could not take $1"
    /usr/bin/convert "$1" -format '%k' info:
}
key() {
    xdotool keydown --window "$window" "$1" 2>/dev/null
    sleep 0.3
    xdotool keyup --window "$window" "$1" 2>/dev/null
    sleep 0.5
}

sleep 1
title=$(colours "$work/title.png")
[ "$title" -gt 50 ] || fail "the title screen looks blank ($title colours)"

key space
sleep 2
play=$(colours "$work/game.png")
[ "$play" -gt 50 ] || fail "the game screen looks blank ($play colours)"

key p
key Escape   # leaves the game for the title screen
sleep 0.5
kill -0 "$game_pid" 2>/dev/null || fail "the game ended when leaving the pause screen"
key Escape   # ends the program

status=""
for i in $(seq 1 50); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
        wait "$game_pid"
        status=$?
        break
    fi
    sleep 0.1
done
game_pid_done=$game_pid
game_pid=""
[ -n "$status" ] || { stop "$game_pid_done"; fail "the game did not end on Escape"; }
[ "$status" -eq 0 ] || fail "the game ended with status $status"
echo "xvfb smoke: title $title colours, game $play colours, exit status 0"
