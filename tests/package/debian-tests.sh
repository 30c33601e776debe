#!/bin/sh
# Debian's own checks of the two packages, in a scratch copy of the clean
# Debian 12 root that the fresh-system test caches (fresh-system.sh):
#   autopkgtest  the package's tests (debian/tests/control) from its source
#                package, against the installed packages, with autopkgtest's
#                chroot testbed, as Debian's CI runs them
#   piuparts     install and purge of both from a local repository, with
#                its adequate check (a missing library, a broken link, ...)
# A failure fails the test with the tool's own report.
# Usage: debian-tests.sh autopkgtest|piuparts DEBS
#   DEBS  the folder that holds drevak_VERSION_ARCH.deb,
#         drevak-data_VERSION_all.deb and the source package drevak_VERSION.dsc
#         (check-package.sh leaves them there)
# Needs root (chroot and mounts) and the cached root; exit 77 (skipped) when
# not root, when no root is cached (the fresh-system test makes it), and
# when Debian's archive cannot be reached (no network): the reason is
# printed. Like the fresh-system test it runs in its own mount and process
# namespaces, so a signal or a failure leaves no mount and no process behind.
set -u

if [ "${1:-}" = --inside ]; then
    inside=yes
    shift
fi
tool=${1:-}
deb=${2:-}
case $tool in
autopkgtest | piuparts) ;;
*)
    echo "usage: debian-tests.sh autopkgtest|piuparts DEBS" >&2
    exit 2
    ;;
esac
here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)
. "$here/../support/game-checks.sh"
. "$here/../support/root-cache.sh"
say() { echo "debian-tests $tool: $*"; }
archive=${DREVAK_DEBIAN_ARCHIVE:-http://deb.debian.org}

# unreachable LOG: true if LOG says that the archive could not be reached at
# all (no network, no name server), as opposed to an archive that answered
# with something wrong (the same reasons as the fresh-system test's).
unreachable() {
    line=$(grep -E -m 1 'Temporary failure resolving|Could not resolve|Could not connect|Connection refused|Network is unreachable|No route to host|Unable to connect|Connection timed out|Cannot initiate the connection' "$1") ||
        return 1
    printf '%s\n' "$line" | sed 's/^[[:space:]]*//'
}
skip() {
    echo "debian-tests $tool: skipped: $*"
    exit 77
}

# --- Outside: the packages, the cached root, the namespace -----------------
if [ -z "${inside:-}" ]; then
    [ "$(id -u)" -eq 0 ] ||
        skip "needs root for chroot and its mounts (run make test-package as root)"
    for command in "$tool" unshare chroot dpkg-scanpackages; do
        command -v "$command" >/dev/null 2>&1 || fatal "$command is missing: run tools/bootstrap test"
    done
    # piuparts runs adequate only where it is installed, and says nothing
    # when it is not.
    [ "$tool" = autopkgtest ] || [ -x /usr/bin/adequate ] ||
        fatal "adequate is missing: run tools/bootstrap test"
    [ -d "$deb" ] || fatal "no folder $deb"
    for pattern in 'drevak_*.deb' 'drevak-data_*.deb' 'drevak_*.dsc'; do
        # shellcheck disable=SC2086
        set -- "$deb"/$pattern
        [ $# -eq 1 ] && [ -f "$1" ] || fatal "expected one $pattern in $deb, found: $*"
    done
    # The root the fresh-system test used last (it runs first and marks the
    # root it uses as used; the cache may keep another recipe's too).
    cache=$(root_cache_dir)
    # shellcheck disable=SC2012 # names are the cache's own, without newlines
    tarball=$(ls -t -- "$cache"/debian12-root-*.tar 2>/dev/null | head -n 1)
    [ -n "$tarball" ] ||
        skip "no Debian 12 root cached in $cache (the fresh-system test makes it: make test-package)"
    root_cache_good "$tarball" ||
        fatal "cannot use the cached root $tarball: the fresh-system test makes it again (make test-package)"
    root_cache_namespaces

    tmp=$(mktemp -d "${TMPDIR:-/tmp}/drevak-$tool.XXXXXX") || fatal "no scratch folder"
    # The process started last (tar, or the namespace) is killed and waited
    # for, then the scratch folder goes; the mounts went with the namespace.
    cleanup() {
        if [ -n "$root_cache_child" ]; then
            kill -KILL "$root_cache_child" 2>/dev/null
            wait "$root_cache_child" 2>/dev/null
        fi
        rm -rf --one-file-system "$tmp"
    }
    trap cleanup EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM

    # The local repository: both packages and the source package, with an
    # index that apt reads unsigned ([trusted=yes]).
    mkdir "$tmp/repo" || fatal "cannot make $tmp/repo"
    cp "$deb"/drevak_*.deb "$deb"/drevak-data_*.deb "$deb"/drevak_*.dsc "$deb"/drevak_*.tar.* "$tmp/repo/" ||
        fatal "cannot copy the packages into $tmp/repo"
    (cd "$tmp/repo" && dpkg-scanpackages --multiversion . >Packages 2>"$tmp/scan.err") ||
        fatal "dpkg-scanpackages failed: $(cat "$tmp/scan.err")"

    started=$(date +%s)
    root_cache_unpack "$tarball" "$tmp/root"
    cp -L /etc/resolv.conf "$tmp/root/etc/resolv.conf" 2>/dev/null
    root_cache_in_namespace sh "$here/debian-tests.sh" --inside "$tool" "$tmp"
    status=$root_cache_status
    echo "debian-tests $tool: done after $(($(date +%s) - started)) s"
    exit "$status"
fi

# --- Inside the namespace --------------------------------------------------
tmp=$deb
root=$tmp/root
path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
in_root() {
    chroot "$root" env -i PATH="$path" LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}
# The archive's lists, fetched once here: an archive that cannot be reached
# skips the test before either tool starts.
if ! in_root apt-get update --error-on=any >"$tmp/apt-update.log" 2>&1; then
    if why=$(unreachable "$tmp/apt-update.log"); then
        skip "Debian's archive ($archive) cannot be reached from the root, no network? ($why)"
    fi
    cat "$tmp/apt-update.log" >&2
    fatal "apt-get update failed in the root"
fi
game_deb=$(basename "$tmp"/repo/drevak_*.deb)
data_deb=$(basename "$tmp"/repo/drevak-data_*.deb)

# piuparts_says PATTERN LOG: the entries of piuparts' LOG that match PATTERN,
# each with the lines under it, without the times.
piuparts_says() {
    awk -v pattern="$1" '/^ *[0-9]+m[0-9.]+s / { shown = $0 ~ pattern } shown' "$2" |
        sed 's/^ *[0-9]*m[0-9.]*s //'
}

case $tool in
piuparts)
    # Install and purge of both from the local repository (bound into
    # piuparts' own copy of the root, and named in the root's sources, which
    # piuparts keeps), then adequate on what was installed; an adequate
    # finding fails as any other. The upgrade test needs an older drevak in
    # an archive, which there is not.
    echo "deb [trusted=yes] file://$tmp/repo ./" >"$root/etc/apt/sources.list.d/drevak-local.list" ||
        fatal "cannot add the local repository to the root's sources"
    mkdir "$tmp/piuparts" || fatal "cannot make $tmp/piuparts"
    log=$tmp/piuparts.log
    piuparts --existing-chroot "$root" --tmpdir "$tmp/piuparts" --distribution bookworm \
        --keep-sources-list --bindmount "$tmp/repo" \
        --apt --no-upgrade-test --fail-if-inadequate --log-file "$log" \
        drevak drevak-data >"$tmp/piuparts.out" 2>&1
    status=$?
    if [ "$status" -ne 0 ]; then
        if why=$(unreachable "$log"); then
            skip "Debian's archive ($archive) cannot be reached from piuparts' root, no network? ($why)"
        fi
        # Its reason: the end of its log, then its errors, each with the
        # lines under it (the files left, the command's output).
        echo "--- the end of piuparts' log:" >&2
        tail -n 20 "$log" >&2
        echo "--- piuparts' errors:" >&2
        piuparts_says 'ERROR' "$log" | head -n 60 >&2
        fatal "piuparts failed (status $status) on drevak and drevak-data"
    fi
    grep -q 'Running adequate' "$log" || fatal "piuparts passed without running adequate: see its log"
    # What it said of adequate, its warnings (with the lines under them) and
    # its passes, without the times.
    piuparts_says 'INFO: Running adequate|WARN|PASS:' "$log"
    finish "piuparts install, purge and adequate ($game_deb, $data_deb)"
    ;;
autopkgtest)
    # The mounts a system has; autopkgtest's chroot testbed makes none.
    mount -t proc proc "$root/proc" || fatal "cannot mount /proc in the root"
    mount -t sysfs -o ro,nosuid,nodev,noexec sysfs "$root/sys" || fatal "cannot mount /sys in the root"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts" || fatal "cannot mount /dev/pts"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm" || fatal "cannot mount /dev/shm"
    # The tests from the source package, against the two packages built
    # (given as files, so the build's own packages are the ones tested).
    # The chroot testbed runs its commands with this environment, so a
    # TMPDIR of the machine's would name a folder the root lacks.
    env -u TMPDIR autopkgtest --output-dir "$tmp/autopkgtest" --summary-file "$tmp/summary" \
        "$tmp/repo/$game_deb" "$tmp/repo/$data_deb" "$tmp"/repo/drevak_*.dsc \
        -- chroot "$root" >"$tmp/autopkgtest.log" 2>&1
    status=$?
    # 0: every test passed; 2: one was skipped, 4: one failed, 8: none ran,
    # 12 and above: the package or the testbed could not be set up.
    if [ "$status" -ne 0 ]; then
        if [ "$status" -ge 12 ] && why=$(unreachable "$tmp/autopkgtest.log"); then
            skip "Debian's archive ($archive) cannot be reached from autopkgtest's testbed, no network? ($why)"
        fi
        echo "--- the end of autopkgtest's log:" >&2
        tail -n 20 "$tmp/autopkgtest.log" >&2
        # Each failed test's own words.
        sed -n 's/^\([^ ]*\) *FAIL.*/\1/p' "$tmp/summary" | while IFS= read -r test; do
            for stream in stdout stderr; do
                [ -s "$tmp/autopkgtest/$test-$stream" ] || continue
                echo "--- $test's $stream:" >&2
                tail -n 30 "$tmp/autopkgtest/$test-$stream" >&2
            done
        done
        echo "--- autopkgtest's summary:" >&2
        cat "$tmp/summary" >&2
        fatal "autopkgtest failed (status $status) on drevak and drevak-data"
    fi
    # Each test's own report, then the summary.
    for out in "$tmp"/autopkgtest/*-stdout; do
        [ -s "$out" ] && cat "$out"
    done
    cat "$tmp/summary"
    finish "autopkgtest ($game_deb, $data_deb)"
    ;;
esac
