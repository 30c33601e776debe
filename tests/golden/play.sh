#!/bin/sh
# Plays one replay script as the golden runs see it and writes the run's
# golden text (format.awk) to OUT. The script gets a dump every 500 ms and a
# shot every 1500 ms of its own besides its lines, up to its last line (or its
# first quit), so that any change to the fight shows within half a second of
# game time.
# Usage: play.sh [--emulator CMD] REPLAY DATA SCRIPT OUT
set -u
emulator=""
if [ "${1:-}" = --emulator ]; then
    emulator=$2
    shift 2
fi
here=$(cd "$(dirname "$0")" && pwd)
# Absolute, as the run starts in its own folder.
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
replay=$(absolute "$1")
data=$(absolute "$2")
script=$(absolute "$3")
out=$(absolute "$4")
run=$out.run
rm -rf "$run"
mkdir -p "$run" || exit 2

# The script's lines, then the added dumps and shots (the replay tool takes
# the lines in the order of their times). A time that already has a dump gets
# no second one.
awk '
    { print }
    $1 == "at" && $2 ~ /^[0-9]+$/ {
        t = $2 + 0
        if (t > end && !quit) end = t
        if ($3 == "quit" && !quit) { quit = 1; end = t }
        if ($3 == "dump") dumped[t] = 1
    }
    END {
        for (t = 500; t <= end; t += 500)
            if (!(t in dumped)) print "at " t " dump"
        for (t = 1500; t <= end; t += 1500)
            printf "at %d shot golden-shot-%06d.bmp\n", t, t
    }' "$script" >"$run/script.txt" || exit 2

# The game reads its data from the folder it runs in, and the tool writes its
# shots there: the data's folders are linked in, so only shots are new.
for part in "$data"/*; do
    ln -s "$part" "$run/$(basename "$part")"
done
# shellcheck disable=SC2086
(cd "$run" && SDL_VIDEODRIVER=dummy timeout -s KILL 900 $emulator "$replay" script.txt \
    >dumps.txt 2>stderr.txt)
status=$?

# Every shot of the script by the time it was due, with its picture's MD5.
awk '$1 == "at" && $3 == "shot" { print $2, $4 }' "$run/script.txt" | sort -s -n -k1,1 |
    while read -r t name; do
        if [ -f "$run/$name" ]; then
            echo "$t $(md5sum <"$run/$name" | cut -d' ' -f1)"
        else
            echo "$t missing"
        fi
    done >"$run/shots.txt"

awk -v shots="$run/shots.txt" -v status="$status" -v stderr="$run/stderr.txt" \
    -f "$here/format.awk" "$run/dumps.txt" >"$out" || exit 2
rm -rf "$run"
