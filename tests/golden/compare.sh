#!/bin/sh
# The golden runs: plays replay scripts (by default every one of
# tests/replays/ and docs/screenshots.txt) with play.sh and compares each run
# with its stored text, tests/golden/NAME.txt; a mismatch names the script,
# the first dump and the first shot that differ and the fields that differ.
# With --write it stores the runs instead (make golden, after an intended
# change: the diff then shows what the change did to the game).
# Usage: compare.sh [--write] [--emulator CMD] REPLAY DATA SCRATCH [SCRIPT...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
write=""
emulator=""
while :; do
    case "${1:-}" in
        --write) write=yes; shift ;;
        --emulator) emulator=$2; shift 2 ;;
        *) break ;;
    esac
done
if [ $# -lt 3 ]; then
    echo "usage: compare.sh [--write] [--emulator CMD] REPLAY DATA SCRATCH [SCRIPT...]" >&2
    exit 2
fi
replay=$1
data=$2
scratch=$3
shift 3
[ $# -gt 0 ] || set -- "$source"/tests/replays/*.txt "$source/docs/screenshots.txt"
mkdir -p "$scratch" || exit 2
status=0
for script in "$@"; do
    name=$(basename "$script" .txt)
    stored=$here/$name.txt
    fresh=$scratch/$name.txt
    if ! sh "$here/play.sh" ${emulator:+--emulator "$emulator"} "$replay" "$data" "$script" "$fresh"; then
        echo "golden: $name: the run could not be played" >&2
        status=1
        continue
    fi
    if [ -n "$write" ]; then
        cp "$fresh" "$stored" || status=1
        echo "golden: wrote tests/golden/$name.txt ($(grep -c '^dump' "$stored") dumps, $(grep -c '^shot' "$stored") shots)"
    elif [ ! -f "$stored" ]; then
        echo "golden: $name: no stored run, tests/golden/$name.txt (make golden writes it)"
        status=1
    elif report=$(awk -f "$here/diff.awk" "$stored" "$fresh"); then
        echo "golden: $name: as stored ($(grep -c '^dump' "$stored") dumps, $(grep -c '^shot' "$stored") shots)"
    else
        echo "golden: $name: the run differs from tests/golden/$name.txt (stored -> fresh):"
        echo "$report"
        echo "  the whole fresh run: $fresh; make golden stores it after an intended change"
        status=1
    fi
done
exit $status
