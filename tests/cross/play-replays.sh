#!/bin/sh
# Plays every replay script with one replay tool on one baked data folder and
# keeps what each run makes in OUT/NAME/: its stdout (the dumps) as dumps.txt,
# its exit status as status.txt (scripts that quit the game end it early, with
# status 1) and, for a shot taken at every dump, the shots' checksums in
# shots.md5 (the pictures themselves too with --keep-shots). Two such folders
# from two builds compare with diff -r.
# Usage: play-replays.sh [--emulator CMD] [--keep-shots] REPLAY DATA SCRIPTS_DIR OUT
set -u
emulator=""
keep=""
while :; do
    case "${1:-}" in
        --emulator) emulator=$2; shift 2 ;;
        --keep-shots) keep=yes; shift ;;
        *) break ;;
    esac
done
# Absolute, as each run starts in its own folder.
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
replay=$(absolute "$1")
data=$(absolute "$2")
scripts=$(absolute "$3")
out=$4
status=0
mkdir -p "$out" || exit 1
for script in "$scripts"/*.txt; do
    name=$(basename "$script" .txt)
    run=$out/$name
    mkdir -p "$run"
    # The script with a shot beside each of its dumps: the picture and the
    # world at the same flips.
    awk '{ print } $1 == "at" && $3 == "dump" { printf "at %s shot shot-%06d.bmp\n", $2, $2 }' \
        "$script" >"$run/script.txt"
    # The game reads its data from the folder it runs in, and the tool writes
    # its shots there: the data's folders are linked in, so only shots are new.
    for part in "$data"/*; do
        ln -s "$part" "$run/$(basename "$part")"
    done
    # shellcheck disable=SC2086
    (cd "$run" && SDL_VIDEODRIVER=dummy timeout -s KILL 900 $emulator "$replay" script.txt \
        >dumps.txt 2>stderr.txt)
    code=$?
    echo "$code" >"$run/status.txt"
    if [ "$code" -gt 1 ]; then
        echo "play-replays: $name failed with status $code: $(head -n 3 "$run/stderr.txt")" >&2
        status=1
    fi
    for part in "$data"/*; do
        rm -f "$run/$(basename "$part")"
    done
    (cd "$run" && for shot in shot-*.bmp; do [ -f "$shot" ] && md5sum "$shot"; done >shots.md5)
    [ -n "$keep" ] || rm -f "$run"/shot-*.bmp
done
exit $status
