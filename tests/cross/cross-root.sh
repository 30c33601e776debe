#!/bin/sh
# The cross-build root: Debian 12 for amd64 with the foreign architectures
# beside it (CROSS_ARCHS, default s390x, big-endian, and arm64), their cross
# compilers, the foreign libraries the game, its baker and its tests build
# against, and qemu-user to run what they build. Made once with mmdebstrap and
# kept as a tarball in the user's cache with its checksum
# (tests/support/root-cache.sh), named by its recipe and its architectures,
# and made again when missing or damaged. A root made for more architectures
# serves a list of fewer; the roots other recipes made stay (the three used
# last are kept).
# Usage: cross-root.sh DIR   unpacks the root into DIR (which must not exist)
#        cross-root.sh       only makes sure the cached tarball is there
# Prints the tarball's path as its last line. Needs root (mmdebstrap's root
# mode); exit 77 (skipped) inside a chroot whose / is not a mount point.
set -u

say() { echo "cross-root: $*"; }
fatal() {
    echo "cross-root: FAIL: $*" >&2
    exit 1
}
here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)
. "$here/../support/root-cache.sh"

# Only the release itself: the security archive no longer carries s390x, and a
# library updated there for amd64 alone could no longer be installed beside its
# s390x twin (Multi-Arch: same packages must have one version).
suite=bookworm
mirror=http://deb.debian.org/debian
foreign=${CROSS_ARCHS:-s390x arm64}
# The build machine's side: the native build (baker, replay tool, tests) and
# the emulator. Each foreign side: what the game, the baker and a build with
# its tests link (the project's CMake looks for Google Benchmark and Xlib too).
foreign_libs="libsdl1.2-compat-dev libfreetype-dev librsvg2-dev libgtest-dev libbenchmark-dev libx11-dev"
native_packages="build-essential cmake make pkg-config fonts-dejavu-core qemu-user-static $foreign_libs"
# The recipe less the architectures names the tarball; the architectures it
# holds, sorted and joined by +, follow.
recipe="minbase $suite $mirror amd64 $native_packages | crossbuild-essential-ARCH $foreign_libs:ARCH"
archs_of() {
    printf '%s\n' "$@" | sort -u | paste -s -d + -
}
# shellcheck disable=SC2086 # a list of words
wanted=$(archs_of $foreign)

[ "$(id -u)" -eq 0 ] || fatal "needs root (mmdebstrap's root mode, chroot)"
command -v mmdebstrap >/dev/null 2>&1 || fatal "mmdebstrap is missing: run tools/bootstrap test"
root_cache_namespaces

cache=$(root_cache_dir)
key=$(printf '%s\n' "$recipe" | md5sum | cut -c1-12)
tarball=$cache/debian12-cross-$key-$wanted.tar

# covers ARCHS: true if the +-joined list ARCHS holds every wanted one.
covers() {
    for arch in $foreign; do
        case "+$1+" in *"+$arch+"*) ;; *) return 1 ;; esac
    done
}
# The cached root of this recipe with the fewest architectures that holds
# every wanted one, checked; a damaged one goes.
found=""
fewest=""
for candidate in "$cache/debian12-cross-$key-"*.tar; do
    [ -f "$candidate" ] || continue
    held=${candidate##*/debian12-cross-"$key"-}
    held=${held%.tar}
    covers "$held" || continue
    count=$(echo "$held" | tr + '\n' | wc -l)
    if [ -z "$fewest" ] || [ "$count" -lt "$fewest" ]; then
        found=$candidate
        fewest=$count
    fi
done

partial=""
scratch=""
cleanup() {
    if [ -n "$root_cache_child" ]; then
        kill -KILL "$root_cache_child" 2>/dev/null
        wait "$root_cache_child" 2>/dev/null
    fi
    [ -z "$partial" ] || rm -f "$partial" "$partial.sha256"
    [ -z "$scratch" ] || rm -rf --one-file-system "$scratch"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

make_root() {
    mkdir -p "$cache" || fatal "cannot make the cache folder $cache"
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/drevak-cross-root.XXXXXX") || fatal "no scratch folder in ${TMPDIR:-/tmp}"
    # Made under another name and moved into place whole, so a run that stops
    # half-way (or one alongside) never leaves a partial tarball that a later
    # run would take as good.
    partial=$cache/partial-cross-$$.tar
    log=$scratch/mmdebstrap.log
    say "making the Debian 12 cross root $tarball (once, some minutes)"
    archs=amd64
    for arch in $foreign; do archs="$archs,$arch"; done
    packages=$native_packages
    for arch in $foreign; do
        packages="$packages crossbuild-essential-$arch"
        for lib in $foreign_libs; do
            packages="$packages $lib:$arch"
        done
    done
    # shellcheck disable=SC2086
    if ! root_cache_mmdebstrap "$partial" "$log" "$scratch" --variant=minbase --architectures="$archs" \
        --include="$(echo $packages | tr ' ' ',')" "$suite" "$partial" "deb $mirror $suite main"; then
        tail -n 40 "$log" >&2
        fatal "mmdebstrap could not make the cross root"
    fi
    root_cache_store "$partial" "$tarball"
    partial=""
    rm -rf --one-file-system "$scratch"
    scratch=""
    # This recipe's roots for fewer architectures are served by the new one.
    for old in "$cache/debian12-cross-$key-"*.tar; do
        held=${old##*/debian12-cross-"$key"-}
        held=${held%.tar}
        [ "$old" = "$tarball" ] || ! covers_all "$held" || rm -f "$old" "$old.sha256"
    done
    root_cache_prune "$tarball" 3 "$cache"/debian12-cross-*.tar
}
# covers_all ARCHS: true if every architecture of the +-joined ARCHS is wanted.
covers_all() {
    for arch in $(echo "$1" | tr + ' '); do
        case " $foreign " in *" $arch "*) ;; *) return 1 ;; esac
    done
}

if [ -n "$found" ] && root_cache_good "$found"; then
    tarball=$found
else
    [ -z "$found" ] || rm -f "$found" "$found.sha256"
    make_root
fi
if [ $# -ge 1 ]; then
    dir=$1
    [ -e "$dir" ] && fatal "$dir already exists"
    mkdir -p "$(dirname -- "$dir")" || fatal "cannot make the folder of $dir"
    root_cache_unpack "$tarball" "$dir"
fi
echo "$tarball"
