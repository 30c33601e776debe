#!/bin/sh
# sudo make install leaves the owner's build usable: an ordinary user owns a
# copy of the tree; root runs make install in it, on the fresh copy and again
# after the owner's own build; every file of the play build stays the owner's,
# and the owner's make play-build and make run go on working. Then root's make
# uninstall empties the prefix again and writes nothing into the build either.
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
prefix=$tmp/prefix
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
}

install "on a fresh copy"
root_files "after make install on a fresh copy"
owner_builds "after make install on a fresh copy"
install "after the owner's build"
root_files "after make install over the owner's build"
owner_builds "after make install over the owner's build"

(cd "$clone" && make uninstall) >"$tmp/uninstall.log" 2>&1 ||
    fail "make uninstall failed: $(tail -n 5 "$tmp/uninstall.log")"
[ -e "$prefix" ] && fail "make uninstall left the prefix it created: $(find "$prefix" | head -n 5)"
root_files "after make uninstall"

finish "sudo install test"
