#!/bin/sh
# tools/bootstrap and another apt: a lock that another apt holds (the package
# lists' during its update, the downloads' during its install) is waited for,
# with one line saying what it waits for, and for a bounded time; any other
# failure of apt ends the bootstrap at once. apt-get, dpkg-query and sudo are
# stand-ins here, so nothing is installed: apt-get answers as apt 2.6 does
# when the lock is held ("E: Could not get lock ...", status 100) for as many
# tries as the case says.
# Usage: bootstrap-test.sh SOURCE_DIR
set -u

repo=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/drevak-bootstrap-test.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
. "$(dirname "$0")/../support/game-checks.sh"

mkdir "$tmp/bin"
# Every package is missing.
printf '#!/bin/sh\nexit 1\n' >"$tmp/bin/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' >"$tmp/bin/sudo"
# apt-get: LOCKED_update / LOCKED_install tries fail on the lock, then it
# succeeds; FAIL_update fails otherwise. Each call is counted in calls-ACTION.
cat >"$tmp/bin/apt-get" <<'STUB'
#!/bin/sh
for word; do
    case $word in update | install) action=$word ;; esac
done
echo x >>"$FAKE_DIR/calls-$action"
tries=$(wc -l <"$FAKE_DIR/calls-$action")
eval "locked=\${LOCKED_$action:-0} failing=\${FAIL_$action:-}"
if [ "$tries" -le "$locked" ]; then
    case $action in
    update) lock=/var/lib/apt/lists/lock ;;
    install) lock=/var/cache/apt/archives/lock ;;
    esac
    echo "E: Could not get lock $lock. It is held by process 4242 (apt-get)" >&2
    echo "E: Unable to lock directory ${lock%/lock}/" >&2
    exit 100
fi
if [ -n "$failing" ]; then
    echo "E: The repository 'http://example.invalid bookworm Release' does not have a Release file." >&2
    exit 100
fi
exit 0
STUB
chmod +x "$tmp/bin/"*

# case | environment | expected status (0 or fails) | update calls | install
# calls | the lock the one waiting line names ("" for no such line)
cases="the lists' lock held for 3 tries|LOCKED_update=3|0|4|1|/var/lib/apt/lists/lock
the downloads' lock held for 2 tries|LOCKED_install=2|0|1|3|/var/cache/apt/archives/lock
no lock held|LOCKED_update=0|0|1|1|
the lists' lock held for good, 3 s allowed|LOCKED_update=1000 DREVAK_APT_LOCK_WAIT=3|fails|4|0|/var/lib/apt/lists/lock
another failure of the update|FAIL_update=yes|fails|1|0|"
printf '%s\n' "$cases" >"$tmp/cases"
n=0
while IFS='|' read -r label settings want updates installs lock; do
    n=$((n + 1))
    mkdir "$tmp/$n"
    # shellcheck disable=SC2086
    env PATH="$tmp/bin:$PATH" FAKE_DIR="$tmp/$n" TMPDIR="$tmp/$n" $settings \
        sh "$repo/tools/bootstrap" test >"$tmp/$n/out" 2>"$tmp/$n/err" </dev/null
    status=$?
    case $want in
    0) [ "$status" = 0 ] || fail "$label: status $status, expected 0; stderr: $(head -c 800 "$tmp/$n/err")" ;;
    *) [ "$status" != 0 ] || fail "$label: status 0, expected a failure" ;;
    esac
    for action in update install; do
        eval "expected=\$${action}s"
        got=$(cat "$tmp/$n/calls-$action" 2>/dev/null | wc -l)
        [ "$got" = "$expected" ] || fail "$label: apt-get $action ran $got times, expected $expected"
    done
    waiting=$(grep -h 'waiting' "$tmp/$n/out" "$tmp/$n/err")
    if [ -n "$lock" ]; then
        [ "$(printf '%s\n' "$waiting" | wc -l)" = 1 ] && printf '%s\n' "$waiting" | grep -q "for another apt.*$lock" ||
            fail "$label: expected one line saying it waits for another apt holding $lock, got: $waiting"
    else
        [ -z "$waiting" ] || fail "$label: said it waits, with no lock held: $waiting"
    fi
done <"$tmp/cases"

# SIGINT (a Ctrl+C) while it waits for another apt: it ends, leaving nothing
# in TMPDIR (its log). Started through perl so that the command has SIGINT
# as a terminal gives it (sh starts a background command with it ignored).
mkdir "$tmp/interrupted"
perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or die "exec: $!"' env PATH="$tmp/bin:$PATH" \
    FAKE_DIR="$tmp/interrupted" TMPDIR="$tmp/interrupted" LOCKED_update=1000 DREVAK_APT_LOCK_WAIT=60 \
    sh "$repo/tools/bootstrap" test >"$tmp/interrupted-out" 2>&1 </dev/null &
run=$!
for _ in $(seq 1 100); do
    grep -q waiting "$tmp/interrupted-out" && break
    sleep 0.1
done
kill -INT "$run"
wait "$run"
status=$?
[ "$status" != 0 ] || fail "SIGINT while it waits for apt: status 0, expected a failure"
left=$(find "$tmp/interrupted" -name 'drevak-bootstrap.*')
[ -z "$left" ] || fail "SIGINT while it waits for apt: left in TMPDIR: $left"

finish "bootstrap test"
