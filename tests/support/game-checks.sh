# Shared by the install and package tests (sourced): counting failed checks,
# and starting, watching and stopping an installed game. The sourcing script
# sets tmp (its scratch folder) and clears game_pid before it starts a game.

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
fatal() {
    echo "FAIL: $*" >&2
    exit 1
}

# Starts LAUNCHER [ARGS...] from /, in the background, with SDL's dummy video
# driver; sets game_pid and writes its output to $tmp/NAME.out and $tmp/NAME.err.
# Usage: start_from_root NAME LAUNCHER [ARGS...]
start_from_root() {
    name=$1
    shift
    (cd / && SDL_VIDEODRIVER=dummy exec "$@") >"$tmp/$name.out" 2>"$tmp/$name.err" &
    game_pid=$!
}

# Waits up to SECONDS for the started process to have exec'd the program GAME;
# 0 if it did.
wait_for_game() {
    want=$(readlink -f "$1")
    tries=$(($2 * 10))
    while [ "$tries" -gt 0 ]; do
        exe=$(readlink "/proc/$game_pid/exe" 2>/dev/null) || return 1
        [ "$exe" = "$want" ] && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

# Checks that the game started by start_from_root NAME has exec'd the program
# GAME within 5 s and runs in the folder DATA; 0 if it started at all. When it
# did not, whatever was started is stopped, so that no process outlives the
# check and the next start does not lose track of it.
# Usage: game_started NAME GAME DATA
game_started() {
    if ! wait_for_game "$2" 5; then
        fail "$1: the launcher did not start $2; stderr: $(cat "$tmp/$1.err")"
        stop_game
        return 1
    fi
    cwd=$(readlink "/proc/$game_pid/cwd")
    [ "$cwd" = "$3" ] || fail "$1: the game runs in $cwd, expected its data folder $3"
    return 0
}

# Checks that the started game NAME still runs two seconds on, then quits
# with status 0 when asked to, without a word on stderr.
# Usage: runs_until_asked_to_quit NAME
runs_until_asked_to_quit() {
    sleep 2
    running || fail "$1: the game stopped within two seconds of start; stderr: $(cat "$tmp/$1.err")"
    stop_game
    [ "$game_status" = 0 ] || fail "$1: the game asked to quit ended with status $game_status, expected 0"
    [ -s "$tmp/$1.err" ] && fail "$1: the game wrote to stderr: $(cat "$tmp/$1.err")"
    return 0
}

# True while the started process runs (an ended one stays a zombie until
# waited for, and kill -0 would still find it).
running() {
    state=$(sed 's/.*) //' "/proc/$game_pid/stat" 2>/dev/null | cut -c1)
    [ -n "$state" ] && [ "$state" != Z ]
}

# Stops the game with SIGTERM (SDL turns it into a quit request) and sets
# game_status to its exit status; a game that does not stop within 5 s is
# killed and game_status is "killed".
# ended_within TENTHS: waits up to TENTHS tenths of a second for the game to
# end; true if it did.
ended_within() {
    tries=$1
    while running && [ "$tries" -gt 0 ]; do
        sleep 0.1
        tries=$((tries - 1))
    done
    ! running
}

stop_game() {
    kill -TERM "$game_pid" 2>/dev/null
    if ! ended_within 50; then
        kill -KILL "$game_pid" 2>/dev/null
        wait "$game_pid"
        game_status=killed
    else
        wait "$game_pid"
        game_status=$?
    fi
    game_pid=""
}

# Ends the test: the count of failed checks and status 1, or NAME's success line.
finish() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "$1: all checks passed"
}
