#!/bin/sh
# make test-cross: the game cross-built for s390x (big-endian) and arm64 in the
# cached Debian 12 cross root (cross-root.sh), its drawing, font, screen and
# end-to-end tests run under qemu-user, its baker's bytes compared with the
# amd64 baker's, and every replay script played by the cross-built replay tool
# on the amd64 build's data, shots and dumps compared byte for byte with the
# amd64 build's. Needs root (chroot and the root's mounts); touches nothing of
# the machine but its scratch folder and the cache. Exit 77 (skipped) when not
# root or inside a chroot whose / is not a mount point (saying so), 1 when
# anything differs or fails.
# Usage: test-cross.sh [JOBS]
set -u

here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)
src=$(CDPATH='' cd -- "$here/../.." && pwd)
say() { echo "test-cross: $*"; }
fatal() {
    echo "test-cross: FAIL: $*" >&2
    exit 1
}

# --- Inside the namespace: the root's mounts, then the steps in the root ----
if [ "${1:-}" = --inside ]; then
    tmp=$2
    jobs=$3
    root=$tmp/root
    mount -t proc proc "$root/proc" || fatal "cannot mount /proc in the root"
    mount -t tmpfs -o mode=0755,nosuid tmpfs "$root/dev" || fatal "cannot mount /dev in the root"
    for node in null zero full random urandom tty; do
        if ! { touch "$root/dev/$node" && mount --bind "/dev/$node" "$root/dev/$node"; }; then
            fatal "cannot bind /dev/$node in the root"
        fi
    done
    mkdir -p "$root/dev/shm" "$root/dev/pts" || fatal "cannot make /dev/shm in the root"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm" || fatal "cannot mount /dev/shm in the root"
    ln -s /proc/self/fd "$root/dev/fd"
    # The source, read-only: the builds and the runs write only inside the root.
    mkdir -p "$root/src" || fatal "cannot make /src in the root"
    if ! { mount --bind "$src" "$root/src" && mount -o remount,bind,ro "$root/src"; }; then
        fatal "cannot bind the source into the root"
    fi
    exec chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        sh /src/tests/cross/in-root.sh "$jobs"
fi

# --- Outside: the cached root, unpacked into a scratch folder ---------------
jobs=${1:-2}
if [ "$(id -u)" -ne 0 ]; then
    say "skipped: needs root for chroot and the cross root's mounts (run make test-cross as root)"
    exit 77
fi
command -v unshare >/dev/null 2>&1 || fatal "unshare is missing (util-linux)"
. "$here/../support/root-cache.sh"
root_cache_namespaces
started=$(date +%s)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/drevak-cross.XXXXXX") || fatal "no scratch folder"
# The mounts live only in the namespace below and end with it, so the scratch
# root is removed as plain files.
trap 'rm -rf "$tmp"' EXIT
trap 'exit 1' INT TERM HUP
"$here/cross-root.sh" "$tmp/root" >"$tmp/root.log" 2>&1 || {
    cat "$tmp/root.log" >&2
    fatal "no cross root"
}
say "root ready after $(($(date +%s) - started)) s ($(tail -n 1 "$tmp/root.log"))"
# Its own mounts and process ids: every process it started ends with it.
unshare --mount --propagation private --pid --fork --kill-child --mount-proc \
    sh "$0" --inside "$tmp" "$jobs" &
inside_pid=$!
trap 'kill -KILL "$inside_pid" 2>/dev/null; wait "$inside_pid"; exit 1' INT TERM HUP
wait "$inside_pid"
status=$?
say "done after $(($(date +%s) - started)) s"
exit "$status"
