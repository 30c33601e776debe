#!/bin/sh
# The X server ends while the game runs (a logout, a crash): the game must end
# within 3 seconds with a non-zero status and say so in one line of its own on
# stderr, never hang.
# Usage: display_lost.sh GAME DATA_DIR title|game TERM|KILL|DESTROY [CLIENT RUNS]
#   title|game  the screen showing when the server goes: the title, or a game
#   TERM|KILL   the signal that ends Xvfb: an orderly end, or a crash
#   DESTROY     as when the compositor of a rootless X server crashes: the game's
#               window is destroyed under it by another client (CLIENT, the
#               destroy_window test client), so that its next flip is refused
#               with an X error, and the server is ended 50 ms later; on a
#               large screen, RUNS times over (the game used to hang in some)
set -u
game=$1
data=$2
screen=$3
signal=$4
client=${5:-}
runs=${6:-1}
here=$(cd "$(dirname "$0")" && pwd)
run=1
test_name="display lost ($screen, $signal, run $run of $runs)"
. "$here/../support/xvfb.sh"

size=1024x768
[ "$signal" = DESTROY ] && size=1920x1080
while [ "$run" -le "$runs" ]; do
    test_name="display lost ($screen, $signal, run $run of $runs)"
    start_display "$size"
    start_game "$game" "$data"
    sleep 1
    if [ "$screen" = game ]; then
        xdotool keydown --window "$window" space 2>/dev/null
        sleep 0.2
        xdotool keyup --window "$window" space 2>/dev/null
        sleep 0.5
    fi
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before the display went away"
    # A process is gone only once each of its threads has run again: one at a
    # lowered priority (nice, or the batch or idle policy; Mesa's shader
    # cache has one) holds the game's end for seconds on a busy machine.
    for task in /proc/"$game_pid"/task/*; do
        sed 's/.*) //' "$task/stat" | awk -v name="$(cat "$task/comm")" \
            '$17 != 0 || $39 == 3 || $39 == 5 { print name " (nice " $17 ", policy " $39 ")" }'
    done >"$work/low"
    [ -s "$work/low" ] && fail "threads of the game at a lowered priority: $(tr '\n' ' ' <"$work/low")"

    # What libraries said at start-up (classic SDL 1.2's sound set-up on a
    # machine without a sound card does) is not the game's answer.
    before=$(wc -c <"$work/game.err")
    gone=$(date +%s%N)
    if [ "$signal" = DESTROY ]; then
        "$client" "$window" || fail "the test client could not destroy the game's window"
        sleep 0.05
        kill -TERM "$xvfb_pid"
    else
        kill -"$signal" "$xvfb_pid"
    fi
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
    wait_exit "$game_pid" 3
    [ -n "$status" ] || fail "the game still runs 3 s after the X server ended"
    after=$((($(date +%s%N) - gone) / 1000000))
    game_pid=""
    # 1, its own; above 128 a signal ended it (139: a crash).
    [ "$status" -eq 1 ] || fail "the game ended with status $status, not 1"

    tail -c +$((before + 1)) "$work/game.err" >"$work/said"
    lines=$(wc -l <"$work/said")
    [ "$lines" -eq 1 ] || fail "$lines lines on stderr after the server ended, not one"
    grep -q '^drevak: ' "$work/said" || fail "the line on stderr is not the game's"
    echo "display lost ($screen, $signal, run $run of $runs): the game ended ${after} ms later" \
        "with status $status: $(cat "$work/said")"
    stop_all
    run=$((run + 1))
done
