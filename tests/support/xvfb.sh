# The prologue of the real-display tests and the flip benchmark (sourced):
# a scratch folder `work`, removed at the end with everything started here
# stopped; `fail MESSAGE`, which names the script by `test_name` (set it
# before sourcing) and shows the game's stderr; a virtual X display of a given
# size with a small window manager on it, as a desktop has, and the game on it.
work=$(mktemp -d)
fail() {
    echo "$test_name: $*" >&2
    [ -s "$work/game.err" ] && sed 's/^/  game stderr: /' "$work/game.err" >&2
    exit 1
}
xvfb_pid=""
wm_pid=""
game_pid=""

# A quit request first (SDL turns SIGTERM into one); whatever does not end
# within two seconds is killed.
stop() {
    kill "$1" 2>/dev/null || return 0
    for i in $(seq 1 20); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null
}

stop_all() {
    [ -n "$game_pid" ] && stop "$game_pid"
    [ -n "$wm_pid" ] && stop "$wm_pid"
    [ -n "$xvfb_pid" ] && stop "$xvfb_pid"
    game_pid=""
    wm_pid=""
    xvfb_pid=""
}
trap 'stop_all; rm -rf "$work"' EXIT

# start_display WIDTHxHEIGHT [bare]: Xvfb on a display number nobody uses (it
# picks a free one and writes it to a pipe), then openbox, once it says it is
# ready, as a desktop has a window manager; `bare` leaves it out, as a kiosk
# does (the game then gives its full-screen window the screen itself).
start_display() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    for i in $(seq 1 50); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
    unset SDL_VIDEODRIVER
    [ "${2:-}" = bare ] && return 0

    rm -f "$work/wm-ready"
    openbox --sm-disable --startup "touch $work/wm-ready" >"$work/wm.log" 2>&1 &
    wm_pid=$!
    for i in $(seq 1 50); do
        [ -f "$work/wm-ready" ] && break
        kill -0 "$wm_pid" 2>/dev/null || fail "openbox ended at once: $(cat "$work/wm.log")"
        sleep 0.1
    done
    [ -f "$work/wm-ready" ] || fail "openbox did not get ready: $(cat "$work/wm.log")"
}

# start_game GAME DATA_DIR: the game in its data folder, stderr to game.err;
# sets `window` once the game's window is there.
start_game() {
    (cd "$2" && exec "$1") 2>"$work/game.err" &
    game_pid=$!
    window=""
    for i in $(seq 1 100); do
        window=$(xdotool search --name drevak 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before showing a window"
        sleep 0.1
    done
    [ -n "$window" ] || fail "no game window appeared"
}

# wait_exit PID SECONDS: waits for the process to end; sets `status` to its
# exit status, or to "" when it is still running after SECONDS.
wait_exit() {
    status=""
    for i in $(seq 1 $(($2 * 10))); do
        if ! kill -0 "$1" 2>/dev/null; then
            wait "$1"
            status=$?
            return 0
        fi
        sleep 0.1
    done
}

# key KEY...: the keys (xdotool names, e.g. space, Control_L+c) go down in the
# game's window, and up again 0.2 s later.
key() {
    xdotool keydown --window "$window" "$@" 2>/dev/null
    sleep 0.2
    xdotool keyup --window "$window" "$@" 2>/dev/null
}

# alive WHEN: the game is still running, or the test fails saying when it ended.
alive() {
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended $1"
}
