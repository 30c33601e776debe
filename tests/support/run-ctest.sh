#!/bin/sh
# Runs ctest in a build folder (the make targets' test runs) and then says why
# each skipped test was skipped, on the normal output: ctest itself shows a
# skipped test's own words only with -V. The reason is the test's line that
# says "skipped" (GoogleTest's: the line after its "Skipped"), else its last
# line. Exits with ctest's status.
# Usage: run-ctest.sh BUILD_DIR [CTEST_ARGUMENTS...]
set -u
build=$1
shift
cd "$build" || exit 1
out=Testing/run-ctest.out
mkdir -p Testing
{
    ctest "$@"
    echo $? >Testing/run-ctest.status
} | tee "$out"
status=$(cat Testing/run-ctest.status)

skipped=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$out")
[ -n "$skipped" ] || exit "$status"
echo "Why they were skipped:"
for name in $skipped; do
    reason=$(awk -v name="$name" '
        $0 ~ "^[0-9]+/[0-9]+ Test: " && $3 == name { mine = 1; next }
        mine && /^Output:$/ { getline; reading = 1; next }
        reading && /^<end of output>$/ { exit }
        reading {
            if (after) { print; after = 0; said = 1 }
            else if ($0 ~ /: Skipped$/) after = 1
            else if (tolower($0) ~ /skipped/ && $0 !~ /^\[  SKIPPED \]/) { print; said = 1 }
            if ($0 != "") last = $0
        }
        END { if (!said && last != "") print last }
    ' Testing/Temporary/LastTest.log)
    echo "  $name: ${reason:-(it said nothing)}"
done
exit "$status"
