#!/bin/sh
# The cached Debian roots of the fresh-system and cross tests
# (tests/support/root-cache.sh) when the disk or the cache fails: a full
# cache disk while mmdebstrap writes the root is named as such, and
# mmdebstrap's SIGHUP to its process group never reaches the caller; a full
# scratch disk while the root unpacks is named as such and the cached root is
# kept; a root cut short at a member boundary or with a flipped byte (both
# still unpack with status 0) is made again; the cross root for three
# architectures serves a list of two, and the roots of other recipes stay; a
# good root on a full cache disk is used;
# inside a chroot whose / is not a mount point both tests skip (77) saying why.
# mmdebstrap is a stand-in that writes a small prepared root (2 MiB) and,
# when it cannot, does as mmdebstrap does: a SIGHUP to its process group. Full
# disks are 1 MiB tmpfs mounts, in a mount namespace of this test's own.
# Needs root (mounts, chroot), as the tests it checks do; no network.
# Usage: root-cache-test.sh
set -u

here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)
src=$(CDPATH='' cd -- "$here/../.." && pwd)
fresh=$here/fresh-system.sh
cross_root=$src/tests/cross/cross-root.sh
if [ "$(id -u)" -ne 0 ]; then
    echo "root cache faults: skipped: needs root, as fresh-system.sh and cross-root.sh do"
    exit 77
fi
say() { echo "root cache faults: $*"; }
. "$here/../support/game-checks.sh"
. "$here/../support/root-cache.sh"
root_cache_namespaces
# The tmpfs mounts below go with this namespace.
if [ "${1:-}" != --private ]; then
    exec unshare --mount --propagation private sh "$0" --private
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/drevak-root-cache.XXXXXX") || exit 1
trap 'umount -R -l "$tmp"/* 2>/dev/null; rm -rf --one-file-system "$tmp"' EXIT
trap 'exit 1' INT TERM HUP

# The prepared root: a small file, then 2 MiB that a 1 MiB disk cannot hold,
# and the folders the fresh-system test copies into.
mkdir -p "$tmp/proto/tmp" "$tmp/proto/etc"
head -c 512 /dev/urandom >"$tmp/proto/a"
head -c 2097152 /dev/urandom >"$tmp/proto/big"
tar -C "$tmp/proto" -cf "$tmp/root.tar" a big tmp etc
mkdir "$tmp/bin"
cat >"$tmp/bin/mmdebstrap" <<'EOF'
#!/bin/sh
echo made >>"$STANDIN_CALLS"
for arg; do case $arg in *.tar) out=$arg ;; esac; done
if ! cat "$STANDIN_ROOT" >"$out"; then
    echo "mmdebstrap: error: cannot write $out" >&2
    kill -HUP 0
    exit 1
fi
EOF
chmod +x "$tmp/bin/mmdebstrap"
export PATH="$tmp/bin:$PATH" STANDIN_ROOT="$tmp/root.tar" STANDIN_CALLS="$tmp/calls"
mkdir "$tmp/debs"
: >"$tmp/debs/drevak_1_amd64.deb"
: >"$tmp/debs/drevak-data_1_all.deb"

# small NAME: a 1 MiB disk at $tmp/NAME.
small() {
    mkdir -p "$tmp/$1" && mount -t tmpfs -o size=1m tmpfs "$tmp/$1" || fatal "cannot mount a small tmpfs"
}
# calls: how many roots the stand-in was asked for so far.
calls() {
    if [ -f "$tmp/calls" ]; then wc -l <"$tmp/calls"; else echo 0; fi
}
# run LABEL COMMAND...: COMMAND in a session of its own with a caller (a
# shell, as make is) that notes a SIGHUP; sets status, out and err.
run() {
    run_label=$1
    shift
    rm -f "$tmp/hangup"
    setsid -w sh -c 'trap "echo hangup >\"$0\"" HUP; "$@"' "$tmp/hangup" "$@" \
        >"$tmp/out" 2>"$tmp/err" </dev/null
    status=$?
    [ -f "$tmp/hangup" ] && fail "$run_label: the caller got a SIGHUP"
    say "$run_label: status $status; $(tail -n 1 "$tmp/err")"
}
# says LABEL PATTERN: the run's output holds a line that matches PATTERN.
says() {
    cat "$tmp/out" "$tmp/err" | grep -q -- "$2" ||
        fail "$1: no line matching '$2'; stdout: $(tail -n 3 "$tmp/out"); stderr: $(tail -n 3 "$tmp/err")"
}
fresh_run() {
    run "$1" env XDG_CACHE_HOME="$2" TMPDIR="$3" sh "$fresh" "$tmp/debs" /bin/true /bin/true
}
cross_run() {
    archs=$2
    run "$1" env XDG_CACHE_HOME="$tmp/cross-cache" CROSS_ARCHS="$archs" sh "$cross_root" "$3"
}

# --- Fresh-system root: a full cache disk -------------------------------------
small full-cache
mkdir "$tmp/scratch"
fresh_run "fresh, full cache disk" "$tmp/full-cache" "$tmp/scratch"
[ "$status" = 1 ] || fail "fresh, full cache disk: status $status, expected 1"
says "fresh, full cache disk" "no space left on $tmp/full-cache/drevak"
left=$(find "$tmp/full-cache/drevak" "$tmp/scratch" -mindepth 1 2>/dev/null)
[ -z "$left" ] || fail "fresh, full cache disk: left in the cache or the scratch folder: $left"

# --- Fresh-system root: made, then used, then damaged ---------------------------
cache=$tmp/cache
key_tar() { ls "$cache"/drevak/debian12-root-*.tar 2>/dev/null; }
fresh_run "fresh, no root cached" "$cache" "$tmp/scratch"
tarball=$(key_tar)
[ -f "$tarball" ] || fail "fresh, no root cached: no root in the cache: $(ls "$cache/drevak")"
[ -f "$tarball.sha256" ] || fail "fresh, no root cached: no checksum beside $tarball"
before=$(calls)
fresh_run "fresh, root cached" "$cache" "$tmp/scratch"
[ "$(calls)" = "$before" ] || fail "fresh, root cached: the root was made again"
says "fresh, root cached" "root ready"

# case | how the cached root is damaged (a shell command on $1)
damages='cut at a member boundary|head -c 1024 "$1" >"$1.cut" && mv "$1.cut" "$1"
a flipped byte|printf "\377" | dd of="$1" bs=1 seek=3000 conv=notrunc 2>/dev/null
no checksum|rm "$1.sha256"'
printf '%s\n' "$damages" >"$tmp/damages"
while IFS='|' read -r label damage; do
    sh -c "$damage" sh "$tarball"
    before=$(calls)
    fresh_run "fresh, $label" "$cache" "$tmp/scratch"
    [ "$(calls)" = $((before + 1)) ] || fail "fresh, $label: the damaged root was used, not made again"
    cmp -s "$tarball" "$tmp/root.tar" || fail "fresh, $label: the cached root is not the one made again"
    says "fresh, $label" "root ready"
done <"$tmp/damages"

# --- Fresh-system root: a full scratch disk while it unpacks ---------------------
small full-scratch
before=$(calls)
fresh_run "fresh, full scratch disk" "$cache" "$tmp/full-scratch"
[ "$status" = 1 ] || fail "fresh, full scratch disk: status $status, expected 1"
says "fresh, full scratch disk" "no space left on $tmp/full-scratch"
[ "$(calls)" = "$before" ] || fail "fresh, full scratch disk: the good root was made again"
cmp -s "$tarball" "$tmp/root.tar" || fail "fresh, full scratch disk: the good cached root is gone"
[ -f "$tarball.sha256" ] || fail "fresh, full scratch disk: the root's checksum is gone"
left=$(ls -A "$tmp/full-scratch")
[ -z "$left" ] || fail "fresh, full scratch disk: left in the scratch folder: $left"

# --- Cross root: lists, other recipes, damage, full disks ---------------------
mkdir -p "$tmp/cross-cache/drevak" "$tmp/unpack"
# Another recipe's root (another checkout's), used a minute ago, and one
# stale for a day: three cross roots are kept, so the first stays and,
# once two more are made, the stale one goes.
other=$tmp/cross-cache/drevak/debian12-cross-0123456789ab-s390x.tar
stale=$tmp/cross-cache/drevak/debian12-cross-ba9876543210-s390x.tar
for old in "$other" "$stale"; do
    echo x >"$old"
    echo x >"$old.sha256"
done
touch -d '1 minute ago' "$other" && touch -d '1 day ago' "$stale"
before=$(calls)
cross_run "cross, three architectures" "s390x arm64 armhf" "$tmp/unpack/three"
three=$(tail -n 1 "$tmp/out")
case $three in */debian12-cross-*-arm64+armhf+s390x.tar) ;; *) fail "cross, three architectures: the root is $three" ;; esac
[ "$(calls)" = $((before + 1)) ] || fail "cross, three architectures: no root made"
[ -f "$tmp/unpack/three/big" ] || fail "cross, three architectures: not unpacked"
[ -e "$other" ] || fail "cross, three architectures: another recipe's root was removed"
before=$(calls)
cross_run "cross, two of the three" "arm64 s390x" "$tmp/unpack/two"
[ "$(calls)" = "$before" ] || fail "cross, two of the three: a root was made, not the three's reused"
[ "$(tail -n 1 "$tmp/out")" = "$three" ] || fail "cross, two of the three: used $(tail -n 1 "$tmp/out"), not $three"
[ -f "$tmp/unpack/two/big" ] || fail "cross, two of the three: not unpacked"
cross_run "cross, another list" "i386" "$tmp/unpack/i386"
[ -e "$three" ] || fail "cross, another list: the three's root was removed"
[ -e "$other" ] || fail "cross, another list: the root used a minute ago was removed"
[ -e "$stale" ] && fail "cross, another list: the fourth cross root, stale for a day, is kept"
printf '\377' | dd of="$three" bs=1 seek=3000 conv=notrunc 2>/dev/null
before=$(calls)
cross_run "cross, a flipped byte" "s390x arm64 armhf" "$tmp/unpack/flipped"
[ "$(calls)" = $((before + 1)) ] || fail "cross, a flipped byte: the damaged root was used, not made again"
cmp -s "$three" "$tmp/root.tar" || fail "cross, a flipped byte: the cached root is not the one made again"
small cross-scratch
cross_run "cross, full disk to unpack on" "s390x arm64 armhf" "$tmp/cross-scratch/root"
[ "$status" = 1 ] || fail "cross, full disk to unpack on: status $status, expected 1"
says "cross, full disk to unpack on" "no space left on $tmp/cross-scratch"
cmp -s "$three" "$tmp/root.tar" || fail "cross, full disk to unpack on: the good cached root is gone"
# A good root on a cache disk that is otherwise full: checked and used, as
# checking it writes nothing there.
mkdir -p "$tmp/tight-cache" && mount -t tmpfs -o size=3m tmpfs "$tmp/tight-cache" || fatal "cannot mount a small tmpfs"
mkdir "$tmp/tight-cache/drevak"
cp "$three" "$three.sha256" "$tmp/tight-cache/drevak/"
head -c 4m /dev/zero >"$tmp/tight-cache/filler" 2>/dev/null
before=$(calls)
run "cross, good root on a full cache disk" env XDG_CACHE_HOME="$tmp/tight-cache" CROSS_ARCHS="s390x arm64 armhf" \
    sh "$cross_root" "$tmp/unpack/tight"
[ "$status" = 0 ] || fail "cross, good root on a full cache disk: status $status, expected 0"
[ "$(calls)" = "$before" ] || fail "cross, good root on a full cache disk: the good root was made again"
[ -f "$tmp/tight-cache/drevak/$(basename "$three")" ] || fail "cross, good root on a full cache disk: the root is gone"
run "cross, full cache disk" env XDG_CACHE_HOME="$tmp/full-cache" CROSS_ARCHS=s390x sh "$cross_root"
[ "$status" = 1 ] || fail "cross, full cache disk: status $status, expected 1"
says "cross, full cache disk" "no space left on $tmp/full-cache/drevak"

# --- Inside a chroot whose / is not a mount point -------------------------------
# The chroot's / is a folder on a tmpfs; the machine's /usr, /etc, /dev,
# /proc and the source are mounted into it.
mkdir "$tmp/chroot" && mount -t tmpfs tmpfs "$tmp/chroot" || fatal "cannot mount the chroot's tmpfs"
top=$tmp/chroot/top
mkdir -p "$top/usr" "$top/etc" "$top/dev" "$top/proc" "$top/src" "$top/tmp/debs"
for link in bin sbin lib lib64; do
    [ -L "/$link" ] && ln -s "$(readlink "/$link")" "$top/$link"
done
for dir in usr etc dev proc src; do
    from=/$dir
    [ "$dir" = src ] && from=$src
    mount --rbind "$from" "$top/$dir" || fatal "cannot mount $from into the chroot"
done
cp "$tmp/debs"/* "$top/tmp/debs/"
mkdir "$top/tmp/bin"
cp "$tmp/bin/mmdebstrap" "$top/tmp/bin/"
cp "$tmp/root.tar" "$top/tmp/"
# test | command in the chroot | the skip line
chroot_cases="fresh-system|sh /src/tests/package/fresh-system.sh /tmp/debs /bin/true /bin/true|fresh-system: skipped: / is not a mount point
test-cross|sh /src/tests/cross/test-cross.sh 1|test-cross: skipped: / is not a mount point"
printf '%s\n' "$chroot_cases" >"$tmp/chroot-cases"
while IFS='|' read -r label command want; do
    # shellcheck disable=SC2086 # the command's words
    run "$label in a chroot" chroot "$top" env -i PATH=/tmp/bin:/usr/sbin:/usr/bin \
        XDG_CACHE_HOME=/tmp/cache STANDIN_ROOT=/tmp/root.tar STANDIN_CALLS=/tmp/calls $command
    [ "$status" = 77 ] || fail "$label in a chroot: status $status, expected 77 (skipped)"
    says "$label in a chroot" "^$want.*: run it outside the chroot"
    lines=$(cat "$tmp/out" "$tmp/err" | wc -l)
    [ "$lines" = 1 ] || fail "$label in a chroot: $lines lines, expected 1: $(head -c 400 "$tmp/out" "$tmp/err")"
done <"$tmp/chroot-cases"

finish "root cache faults test"
