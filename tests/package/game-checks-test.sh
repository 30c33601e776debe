#!/bin/sh
# The shared start check of the install and package tests (game-checks.sh):
# a start that fails its check must leave no process behind and no game_pid
# for the next start to overwrite; one that passes leaves the game running
# for the caller to stop.
# Usage: game-checks-test.sh
set -u

here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/drevak-game-checks.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
. "$here/../support/game-checks.sh"

problems=0
problem() {
    echo "FAIL: $*" >&2
    problems=$((problems + 1))
}
sleep_exe=$(readlink -f "$(command -v sleep)")

# NAME | command started | the program the check waits for | expected result
# (0: passes, 1: fails the check). The helpers set name, want and the like,
# so the columns have names of their own.
cases="wrong program|sleep 30|/nonexistent/drevak|1
ends at once|false|/nonexistent/drevak|1
right program|sleep 30|$sleep_exe|0"
printf '%s\n' "$cases" >"$tmp/cases"
while IFS='|' read -r c_label c_command c_game c_want; do
    game_pid=""
    # shellcheck disable=SC2086
    start_from_root case $c_command
    pid=$game_pid
    before=$failures
    game_started case "$c_game" / 2>"$tmp/check.err"
    got=$?
    [ "$got" = "$c_want" ] || problem "$c_label: game_started gave $got, expected $c_want"
    if [ "$c_want" = 1 ]; then
        [ "$failures" -gt "$before" ] || problem "$c_label: the failed check counted no failure"
        [ -z "$game_pid" ] || problem "$c_label: game_pid still names $game_pid after the failed check"
        if [ -d "/proc/$pid" ] && ! grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null; then
            problem "$c_label: the process $pid that failed the check still runs"
            kill -KILL "$pid" 2>/dev/null
        fi
    else
        [ "$failures" = "$before" ] || problem "$c_label: the check failed: $(cat "$tmp/check.err")"
        [ "$game_pid" = "$pid" ] || problem "$c_label: game_pid is '$game_pid', expected $pid"
        running || problem "$c_label: the started program no longer runs after a passing check"
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
done <"$tmp/cases"

if [ "$problems" -gt 0 ]; then
    echo "$problems check(s) failed" >&2
    exit 1
fi
echo "game-checks test: all checks passed"
