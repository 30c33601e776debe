#!/bin/sh
# sudo make install leaves the owner's build usable: an ordinary user owns a
# copy of the tree; root runs make install in it, on the fresh copy and again
# after the owner's own build; every file of the play build stays the owner's,
# and the owner's make play-build and make run go on working. The owner's make
# uninstall cannot remove root's files: it says so and fails. Root's make
# uninstall empties the prefix again after a staged install came between, and
# the staged one after build-play/ was removed, writing nothing into the build
# either. A clone whose owner is a uid without a name installs as that uid
# into a prefix with spaces; a prefix with a quote is refused.
# Needs root (useradd, runuser): skipped (77) otherwise, saying so.
# Usage: sudo-install.sh SOURCE_DIR [JOBS]
set -u
source=$1
jobs=${2:-4}
owner=drevak-owner

if [ "$(id -u)" -ne 0 ]; then
    echo "sudo-install: skipped: needs root to add a user and install as root (run make test-package as root)"
    exit 77
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/drevak-sudo.XXXXXX") || exit 1
. "$(dirname "$0")/../support/game-checks.sh"
made_user=""
cleanup() {
    rm -rf "$tmp"
    [ -n "$made_user" ] && userdel "$owner" 2>/dev/null
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

if ! id "$owner" >/dev/null 2>&1; then
    useradd --no-create-home --shell /bin/sh "$owner" || fatal "useradd $owner failed"
    made_user=1
fi
chmod 755 "$tmp"
clone=$tmp/clone
# A space in it, which CMake must be given as one word.
prefix="$tmp/the prefix"
mkdir "$clone"
# The tree as a clone holds it: the files git knows, none of the build folders.
(cd "$source" && git ls-files -z --cached --others --exclude-standard | xargs -0 tar -c -f -) |
    tar -x -f - -C "$clone" || fatal "cannot copy the tree"
chown -R "$owner:" "$clone"

as_owner() {
    (cd "$clone" && runuser -u "$owner" -- env HOME="$tmp" "$@")
}

# root_files WHEN: no file of the play build may be root's.
root_files() {
    found=$(find "$clone/build-play" ! -user "$owner" | head -n 5)
    [ -z "$found" ] || fail "$1: files of the play build owned by another user: $found"
}

# owner_builds WHEN: the owner's make play-build succeeds and make run starts
# the game (it still runs when stopped after 5 s: status 124).
owner_builds() {
    as_owner make play-build JOBS="$jobs" >"$tmp/build.log" 2>&1 ||
        fail "$1: the owner's make play-build failed: $(tail -n 5 "$tmp/build.log")"
    as_owner env SDL_VIDEODRIVER=dummy timeout 5 make run JOBS="$jobs" >"$tmp/run.log" 2>&1
    status=$?
    [ "$status" = 124 ] || fail "$1: the owner's make run ended with $status: $(tail -n 5 "$tmp/run.log")"
}

# install WHEN: root's make install into the scratch prefix.
install() {
    (cd "$clone" && make install PREFIX="$prefix" JOBS="$jobs") >"$tmp/install.log" 2>&1 ||
        fatal "$1: make install failed: $(tail -n 5 "$tmp/install.log")"
    [ -x "$prefix/bin/drevak" ] || fail "$1: make install did not install bin/drevak"
    [ -e "$tmp/the" ] && fail "$1: make install wrote to $tmp/the, the prefix cut at its space"
}

install "on a fresh copy"
root_files "after make install on a fresh copy"
owner_builds "after make install on a fresh copy"
install "after the owner's build"
root_files "after make install over the owner's build"
owner_builds "after make install over the owner's build"

# The owner cannot remove root's files: said, and a failure, with the files
# and the record left for root's uninstall.
as_owner make uninstall PREFIX="$prefix" >"$tmp/uninstall.log" 2>&1
status=$?
[ "$status" != 0 ] || fail "the owner's make uninstall of root's install: status 0: $(tail -n 2 "$tmp/uninstall.log")"
grep -q "uninstall: cannot remove $prefix/" "$tmp/uninstall.log" ||
    fail "the owner's make uninstall of root's install does not say what it cannot remove: $(tail -n 3 "$tmp/uninstall.log")"
[ -x "$prefix/bin/drevak" ] || fail "the owner's failed make uninstall removed bin/drevak"

# A staged install between the install and its uninstall (the README's order).
stage=$tmp/stage
(cd "$clone" && make install PREFIX=/usr DESTDIR="$stage" JOBS="$jobs") >"$tmp/install.log" 2>&1 ||
    fail "the staged make install failed: $(tail -n 5 "$tmp/install.log")"
(cd "$clone" && make uninstall PREFIX="$prefix") >"$tmp/uninstall.log" 2>&1 ||
    fail "make uninstall after a staged install failed: $(tail -n 5 "$tmp/uninstall.log")"
[ -e "$prefix" ] && fail "make uninstall after a staged install left: $(find "$prefix" | head -n 5)"
root_files "after make uninstall"
# The staged install, once build-play/ is gone.
rm -rf "$clone/build-play"
(cd "$clone" && make uninstall PREFIX=/usr DESTDIR="$stage") >"$tmp/uninstall.log" 2>&1 ||
    fail "make uninstall of the staged install without build-play/ failed: $(tail -n 5 "$tmp/uninstall.log")"
left=$(find "$stage" -mindepth 1 | head -n 5)
[ -z "$left" ] || fail "make uninstall of the staged install without build-play/ left: $left"

# An owner with a uid and no name (no passwd entry, as in a container), and
# a prefix with spaces.
nameless=$tmp/nameless
mkdir "$nameless"
(cd "$source" && git ls-files -z --cached --others --exclude-standard | xargs -0 tar -c -f -) |
    tar -x -f - -C "$nameless" || fatal "cannot copy the tree"
uid=4242
while getent passwd "$uid" >/dev/null || getent group "$uid" >/dev/null; do uid=$((uid + 1)); done
chown -R "$uid:$uid" "$nameless"
spaced="$tmp/my games/prefix"
(cd "$nameless" && make install PREFIX="$spaced" JOBS="$jobs") >"$tmp/install.log" 2>&1 ||
    fail "make install by a nameless owner (uid $uid) failed: $(tail -n 3 "$tmp/install.log")"
[ -x "$spaced/bin/drevak" ] || fail "make install PREFIX='$spaced' did not install bin/drevak there"
[ -e "$tmp/my" ] && fail "make install PREFIX='$spaced' wrote to $tmp/my: $(find "$tmp/my" | head -n 3)"
found=$(find "$nameless/build-play" ! -user "$uid" | head -n 5)
[ -z "$found" ] || fail "the nameless owner's play build holds files of another user: $found"
(cd "$nameless" && make uninstall PREFIX="$spaced") >"$tmp/uninstall.log" 2>&1 ||
    fail "make uninstall PREFIX='$spaced' failed: $(tail -n 3 "$tmp/uninstall.log")"
[ -e "$tmp/my games" ] && fail "make uninstall PREFIX='$spaced' left: $(find "$tmp/my games" | head -n 5)"

# A quote in the prefix is refused, with nothing installed.
(cd "$nameless" && make install PREFIX="$tmp/it's" JOBS="$jobs") >"$tmp/install.log" 2>&1
status=$?
[ "$status" != 0 ] || fail "make install PREFIX with a quote: status 0"
grep -q "no quote" "$tmp/install.log" || fail "make install PREFIX with a quote: $(tail -n 2 "$tmp/install.log")"
[ -e "$tmp/it's" ] && fail "make install PREFIX with a quote installed there"

finish "sudo install test"
