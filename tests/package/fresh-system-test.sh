#!/bin/sh
# The fresh-system test (fresh-system.sh) when the world around it fails:
# without a network it says that the archive cannot be reached and skips
# (77), with or without its cached root, instead of blaming the package; a
# SIGTERM or SIGINT while mmdebstrap makes the root ends it within seconds,
# with nothing of it left (no half-made root in the cache, no scratch folder,
# no process); and what a run killed outright left is removed by the next,
# while what belongs to a run that goes on, or to another tool, stays.
# No traffic leaves the machine: "no network" is a network namespace of its
# own with nothing in it, and the archive that never answers is a listener
# on 127.0.0.1.
# Usage: fresh-system-test.sh DEBS REPLAY CONVERT   (as fresh-system.sh)
set -u

debs=$1
replay=$2
convert=$3
if [ "$(id -u)" -ne 0 ]; then
    echo "fresh-system faults: skipped: needs root, as fresh-system.sh does"
    exit 77
fi
here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)
fresh=$here/fresh-system.sh
tmp=$(mktemp -d "${TMPDIR:-/tmp}/drevak-fresh-faults.XXXXXX") || exit 1
listener=""
sleeper=""
cleanup() {
    [ -z "$listener" ] || kill "$listener" 2>/dev/null
    [ -z "$sleeper" ] || kill "$sleeper" 2>/dev/null
    rm -rf --one-file-system "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
. "$(dirname "$0")/../support/game-checks.sh"
# Run through this, a command has SIGINT and SIGQUIT as a terminal gives
# them: sh starts a background command with both ignored, which a script
# cannot undo. (Called directly, not from a function, so that $! is the
# command's own process id.)
signals_as_in_a_terminal='$SIG{INT} = $SIG{QUIT} = "DEFAULT"; exec @ARGV or die "exec: $!"'

# --- No network ---------------------------------------------------------------
# case | the cache folder ("" for the user's, which holds the root that
# package_fresh_system made)
cases="the root cached|
no root cached|$tmp/empty-cache"
printf '%s\n' "$cases" >"$tmp/network-cases"
while IFS='|' read -r label cache; do
    mkdir -p "$tmp/scratch"
    started=$(date +%s)
    env ${cache:+XDG_CACHE_HOME=$cache} TMPDIR="$tmp/scratch" \
        unshare --net sh "$fresh" "$debs" "$replay" "$convert" >"$tmp/out" 2>"$tmp/err" </dev/null
    status=$?
    echo "fresh-system faults: no network, $label: status $status after $(($(date +%s) - started)) s"
    [ "$status" = 77 ] || fail "no network, $label: status $status, expected 77 (skipped); stderr: $(tail -n 3 "$tmp/err")"
    grep -q "skipped: Debian's archive .* cannot be reached.*no network?" "$tmp/out" ||
        fail "no network, $label: no line naming the network; stdout: $(tail -n 3 "$tmp/out")"
    left=$(ls -A "$tmp/scratch")
    [ -z "$left" ] || fail "no network, $label: left in its scratch folder: $left"
    if [ -n "$cache" ]; then
        left=$(ls -A "$cache/drevak" 2>/dev/null)
        [ -z "$left" ] || fail "no network, $label: left in the cache: $left"
    fi
    rm -rf --one-file-system "$tmp/scratch"
done <"$tmp/network-cases"

# --- Leftovers of runs killed outright ---------------------------------------
# A process id that no process has any more, one of a run of the test that
# goes on (its command line names the script), and another tool's file of
# a similar name.
sh -c 'exit 0' &
wait $!
dead=$!
perl -e '$0 = "sh fresh-system.sh (a run that goes on)"; sleep 60' </dev/null >/dev/null 2>&1 &
sleeper=$!
cache=$tmp/stale-cache
mkdir -p "$cache/drevak" "$tmp/scratch/drevak-fresh.dead" "$tmp/scratch/drevak-fresh.live" \
    "$tmp/scratch/drevak-fresh.unmarked"
for name in "partial-$dead.tar" "partial-$sleeper.tar" partial-cross-16334.tar; do
    echo x >"$cache/drevak/$name"
done
echo "$dead" >"$tmp/scratch/drevak-fresh.dead/run-pid"
echo "$sleeper" >"$tmp/scratch/drevak-fresh.live/run-pid"
env XDG_CACHE_HOME="$cache" TMPDIR="$tmp/scratch" \
    unshare --net sh "$fresh" "$debs" "$replay" "$convert" >"$tmp/out" 2>"$tmp/err" </dev/null
# name | kept (yes) or removed (no)
kept="$cache/drevak/partial-$dead.tar|no
$cache/drevak/partial-$sleeper.tar|yes
$cache/drevak/partial-cross-16334.tar|yes
$tmp/scratch/drevak-fresh.dead|no
$tmp/scratch/drevak-fresh.live|yes
$tmp/scratch/drevak-fresh.unmarked|yes"
printf '%s\n' "$kept" >"$tmp/kept"
while IFS='|' read -r path want; do
    if [ -e "$path" ]; then got=yes; else got=no; fi
    [ "$got" = "$want" ] || fail "leftovers: $path kept: $got, expected $want"
done <"$tmp/kept"
kill "$sleeper" 2>/dev/null
sleeper=""
rm -rf --one-file-system "$tmp/scratch" "$cache"

# --- A signal while mmdebstrap makes the root ---------------------------------
# The archive: a listener that takes every connection and never answers, so
# mmdebstrap waits on it. It notes each connection, and ends by itself.
perl -MIO::Socket::INET -e '
    $| = 1; alarm 300;
    my $s = IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => 0, Listen => 16) or die "listen: $!";
    print $s->sockport, "\n";
    open(my $log, ">>", $ARGV[0]) or die; $log->autoflush(1);
    my @held;
    while (my $c = $s->accept) { push @held, $c; print $log "connected\n"; }
' "$tmp/connections" >"$tmp/port" &
listener=$!
for i in $(seq 1 50); do
    [ -s "$tmp/port" ] && break
    sleep 0.1
done
port=$(cat "$tmp/port")
[ -n "$port" ] || { echo "FAIL: the listener did not start" >&2; exit 1; }

# signal | the status it ends with
signals="TERM|143
INT|130"
printf '%s\n' "$signals" >"$tmp/signals"
while IFS='|' read -r signal want; do
    cache=$tmp/cache-$signal
    mkdir -p "$tmp/scratch"
    : >"$tmp/connections"
    started=$(date +%s)
    perl -e "$signals_as_in_a_terminal" env XDG_CACHE_HOME="$cache" TMPDIR="$tmp/scratch" DREVAK_DEBIAN_ARCHIVE="http://127.0.0.1:$port" \
        sh "$fresh" "$debs" "$replay" "$convert" >"$tmp/out" 2>"$tmp/err" </dev/null &
    run=$!
    # Until mmdebstrap's apt asks the archive for something.
    for i in $(seq 1 600); do
        [ -s "$tmp/connections" ] && break
        kill -0 "$run" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -s "$tmp/connections" ]; then
        fail "SIG$signal: mmdebstrap never asked the archive; stdout: $(tail -n 3 "$tmp/out"); stderr: $(tail -n 3 "$tmp/err")"
        kill -KILL "$run" 2>/dev/null
        wait "$run"
        continue
    fi
    echo "fresh-system faults: SIG$signal: mmdebstrap asked the archive after $(($(date +%s) - started)) s"
    kill -"$signal" "$run"
    signalled=$(date +%s%N)
    # It stops within a few seconds; 20 s are allowed for a busy machine.
    for i in $(seq 1 200); do
        kill -0 "$run" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$run" 2>/dev/null; then
        fail "SIG$signal: still running 20 s after the signal"
        kill -KILL "$run" 2>/dev/null
    fi
    wait "$run"
    status=$?
    echo "fresh-system faults: SIG$signal: ended $(( ($(date +%s%N) - signalled) / 1000000 )) ms after the signal, status $status"
    [ "$status" = "$want" ] || fail "SIG$signal: status $status, expected $want"
    left=$(ls -A "$tmp/scratch")
    [ -z "$left" ] || fail "SIG$signal: left in its scratch folder: $left"
    left=$(ls -A "$cache/drevak" 2>/dev/null)
    [ -z "$left" ] || fail "SIG$signal: left in the cache: $left"
    # No process of that run is left (mmdebstrap names the archive).
    sleep 0.5
    # (The first digit in brackets, so that grep's own command line does not match.)
    still=$(grep -l "127\.0\.0\.1:[${port%"${port#?}"}]${port#?}" /proc/[0-9]*/cmdline 2>/dev/null)
    if [ -n "$still" ]; then
        fail "SIG$signal: processes still run: $(for f in $still; do tr '\0' ' ' <"$f"; echo; done | head -c 400)"
        # They are this test's: the run it started left them.
        for f in $still; do
            pid=${f#/proc/}
            kill -KILL "${pid%/cmdline}" 2>/dev/null
        done
    fi
    rm -rf --one-file-system "$tmp/scratch" "$cache"
done <"$tmp/signals"

finish "fresh-system faults test"
