#!/bin/sh
# The cross-build root: Debian 12 for amd64 with the foreign architectures of
# CROSS_ARCHS beside it (default s390x arm64 armhf), their cross compilers, the foreign libraries the game, its baker
# and its tests build against, and qemu-user to run what they build. Made once
# with mmdebstrap and kept as a tarball in the user's cache, named by its
# recipe and made again when missing or damaged.
# Usage: cross-root.sh DIR   unpacks the root into DIR (which must not exist)
#        cross-root.sh       only makes sure the cached tarball is there
# Prints the tarball's path as its last line. Needs root (mmdebstrap's root mode).
set -u

say() { echo "cross-root: $*"; }
fatal() {
    echo "cross-root: FAIL: $*" >&2
    exit 1
}

# Only the release itself: the security archive no longer carries s390x, and a
# library updated there for amd64 alone could no longer be installed beside its
# s390x twin (Multi-Arch: same packages must have one version).
suite=bookworm
mirror=http://deb.debian.org/debian
# The foreign architectures, Debian's names: CROSS_ARCHS, as make test-cross
# passes it (a space between two).
foreign=${CROSS_ARCHS:-s390x arm64 armhf}
# The build machine's side: the native build (baker, replay tool, tests) and
# the emulator. Each foreign side: what the game, the baker and a build with
# its tests link (the project's CMake looks for Google Benchmark and Xlib too).
foreign_libs="libsdl1.2-compat-dev libfreetype-dev librsvg2-dev libgtest-dev libbenchmark-dev libx11-dev"
native_packages="build-essential cmake make pkg-config fonts-dejavu-core qemu-user-static $foreign_libs"
packages=$native_packages
for arch in $foreign; do
    packages="$packages crossbuild-essential-$arch"
    for lib in $foreign_libs; do
        packages="$packages $lib:$arch"
    done
done
recipe="minbase $suite $mirror amd64 $foreign $packages"

[ "$(id -u)" -eq 0 ] || fatal "needs root (mmdebstrap's root mode, chroot)"
command -v mmdebstrap >/dev/null 2>&1 || fatal "mmdebstrap is missing: run tools/bootstrap test"

cache=${XDG_CACHE_HOME:-$HOME/.cache}/drevak
key=$(printf '%s\n' "$recipe" | md5sum | cut -c1-12)
tarball=$cache/debian12-cross-$key.tar

make_root() {
    mkdir -p "$cache" || fatal "cannot make the cache folder $cache"
    # Made under another name and moved into place whole, so a run that stops
    # half-way (or one alongside) never leaves a partial tarball that a later
    # run would take as good.
    partial=$cache/partial-cross-$$.tar
    log=$cache/partial-cross-$$.log
    trap 'rm -f "$partial" "$log"' EXIT
    trap 'exit 1' INT TERM HUP
    say "making the Debian 12 cross root $tarball (once, some minutes; log: $log)"
    archs=amd64
    for arch in $foreign; do archs="$archs,$arch"; done
    # shellcheck disable=SC2086
    if ! mmdebstrap --variant=minbase --architectures="$archs" \
        --include="$(echo $packages | tr ' ' ',')" "$suite" "$partial" "deb $mirror $suite main" \
        >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        fatal "mmdebstrap could not make the cross root"
    fi
    mv "$partial" "$tarball" || fatal "cannot move the root to $tarball"
    rm -f "$log"
    trap - EXIT
    # Roots of older recipes are of no further use.
    for old in "$cache"/debian12-cross-*.tar; do
        [ "$old" = "$tarball" ] || rm -f "$old"
    done
}

[ -f "$tarball" ] || make_root
if [ $# -ge 1 ]; then
    dir=$1
    [ -e "$dir" ] && fatal "$dir already exists"
    mkdir -p "$dir" || fatal "cannot make $dir"
    if ! tar -C "$dir" -xf "$tarball" 2>"$dir.tar-err"; then
        # A damaged tarball is made again, once.
        say "the cached root does not unpack ($(head -n 1 "$dir.tar-err")): making it again"
        rm -rf "$dir" "$tarball"
        make_root
        mkdir -p "$dir" || fatal "cannot make $dir"
        tar -C "$dir" -xf "$tarball" || fatal "the new root does not unpack"
    fi
    rm -f "$dir.tar-err"
fi
echo "$tarball"
