# Shared by the pace test and the flip benchmark (sourced after tests/support/xvfb.sh):
# the game's flips per second and its processor share, read from the file that
# the flip counter (FlipCounter.c, loaded with LD_PRELOAD) keeps up to date.
# The caller sets `work` and starts the game with start_counted_game.

# start_counted_game GAME DATA_DIR COUNTER_LIBRARY: start_game with the flips
# counted. A game built with AddressSanitizer wants its runtime first among the
# libraries; the counter, preloaded, comes before it and uses none of it.
start_counted_game() {
    rm -f "$work/flips"
    DREVAK_FLIP_COUNT="$work/flips" LD_PRELOAD="$3" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" start_game "$1" "$2"
}

# The game's processor time so far, in clock ticks (all its threads).
cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$game_pid/stat"
}

# flip_rate SECONDS: counts the flips over SECONDS; sets `rate` (flips a
# second, whole) and `cpu` (per cent of one processor, whole).
flip_rate() {
    set -- "$1" $(cat "$work/flips" 2>/dev/null) $(cpu_ticks)
    sleep "$1"
    set -- "$@" $(cat "$work/flips" 2>/dev/null) $(cpu_ticks)
    [ $# -eq 7 ] || fail "no flips counted (is the counter loaded?)"
    hz=$(getconf CLK_TCK)
    rate=$(awk -v c1="$2" -v m1="$3" -v c2="$5" -v m2="$6" \
        'BEGIN { if (m2 > m1) printf "%d", (c2 - c1) * 1000 / (m2 - m1) + 0.5; else print 0 }')
    cpu=$(awk -v t1="$4" -v t2="$7" -v s="$1" -v hz="$hz" \
        'BEGIN { printf "%d", (t2 - t1) * 100 / hz / s + 0.5 }')
}
