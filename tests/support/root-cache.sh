# shellcheck shell=sh
# Cached Debian roots (sourced): tarballs made with mmdebstrap and kept in
# the user's cache with their SHA-256 beside them (TARBALL.sha256), checked
# before every use, so a root cut short or with flipped bytes is made again
# instead of used. The sourcing script defines say MESSAGE and fatal MESSAGE
# (one line, then exit 1) and kills "$root_cache_child" (when set) on exit,
# so that a signal ends what runs in the background here at once. Its own
# variables are named rc_*, so no variable of the caller is touched.
#
#   root_cache_dir                     the cache folder
#   root_cache_namespaces              exits 77 saying why where unshare cannot run
#   root_cache_in_namespace CMD...     CMD in its own mount and process namespaces
#   root_cache_mmdebstrap PARTIAL LOG SCRATCH ARGS...   makes a root in PARTIAL
#   root_cache_store PARTIAL TARBALL   its checksum, then both moved into place
#   root_cache_good TARBALL            true if TARBALL matches its checksum
#   root_cache_unpack TARBALL DIR      unpacks a good TARBALL into DIR
#   root_cache_prune TARBALL KEEP OLD...  removes all but the KEEP newest of OLD
#   root_cache_no_space FILE DIR...    names the full folder among DIRs

root_cache_child=""

root_cache_dir() {
    echo "${XDG_CACHE_HOME:-$HOME/.cache}/drevak"
}

# The mounts of these tests live in a namespace of their own, private from
# the machine's. Inside a chroot whose / is not a mount point the kernel
# refuses that ("cannot change root filesystem propagation"): the test cannot
# run there, which is said in one line before anything is made.
root_cache_namespaces() {
    if ! rc_err=$(unshare --mount --propagation private true 2>&1); then
        case $rc_err in
        *propagation*)
            echo "$(basename "$0" .sh): skipped: / is not a mount point (a chroot?), so unshare cannot make the test's private mounts: run it outside the chroot, or bind-mount the chroot's folder onto itself before entering it"
            exit 77
            ;;
        esac
        fatal "unshare cannot make a mount namespace: $rc_err"
    fi
}

# root_cache_wait CMD...: CMD in the background, waited for, so that a signal
# is taken at once (sh runs a trap only when the command in the foreground has
# ended); its status.
root_cache_wait() {
    "$@" &
    root_cache_child=$!
    wait "$root_cache_child"
    root_cache_status=$?
    root_cache_child=""
    return "$root_cache_status"
}

# root_cache_in_namespace CMD...: unshare ignores SIGTERM while its child
# runs, so the sourcing script's cleanup kills it, its child (the namespace's
# first process) with it, and with that child every process of the namespace.
root_cache_in_namespace() {
    root_cache_wait unshare --mount --propagation private --pid --fork --kill-child --mount-proc "$@"
}

# root_cache_free_kib DIR: the space left to root on DIR's file system.
root_cache_free_kib() {
    stat -f -c '%f %S' -- "$1" 2>/dev/null | awk '{ printf "%d\n", $1 * $2 / 1024 }'
}

# root_cache_no_space FILE DIR...: prints the first DIR whose file system has
# less than a mebibyte left; true if one has, or if FILE (a log, an error
# output) says "No space left on device" (then all DIRs are named).
root_cache_no_space() {
    rc_file=$1
    shift
    for rc_dir in "$@"; do
        rc_free=$(root_cache_free_kib "$rc_dir")
        if [ -n "$rc_free" ] && [ "$rc_free" -lt 1024 ]; then
            echo "$rc_dir"
            return 0
        fi
    done
    if [ -f "$rc_file" ] && grep -q 'No space left on device' "$rc_file"; then
        echo "$*" | sed 's/ / or /g'
        return 0
    fi
    return 1
}

# root_cache_mmdebstrap PARTIAL LOG SCRATCH ARGS...: mmdebstrap ARGS, its
# output in LOG, its temporary files in SCRATCH, in its own namespaces and its
# own session: mmdebstrap ends a failed run with a SIGHUP to its whole process
# group, which must not reach the make, ctest or CI run that started the test.
# On a full disk it says so, removes PARTIAL and ends (the cache is kept); on
# another failure it removes PARTIAL and returns mmdebstrap's status.
root_cache_mmdebstrap() {
    rc_partial=$1
    rc_log=$2
    rc_scratch=$3
    shift 3
    if root_cache_in_namespace env TMPDIR="$rc_scratch" setsid -w mmdebstrap "$@" >"$rc_log" 2>&1; then
        return 0
    fi
    rc_made_status=$root_cache_status
    if rc_full=$(root_cache_no_space "$rc_log" "$(dirname -- "$rc_partial")" "$rc_scratch"); then
        rm -f "$rc_partial"
        fatal "no space left on $rc_full, so mmdebstrap could not make the root: free some space and run again (the cached roots are kept)"
    fi
    rm -f "$rc_partial"
    return "$rc_made_status"
}

# root_cache_store PARTIAL TARBALL: the checksum written beside the new root,
# then both moved into place (a tarball without its checksum counts as
# damaged, so a stop between the two moves only costs a new root).
root_cache_store() {
    rc_partial=$1
    rc_tarball=$2
    rc_folder=$(dirname -- "$rc_partial")
    root_cache_wait sh -c 'sha256sum -- "$1" | cut -d " " -f 1 >"$1.sha256"' sh "$rc_partial"
    if [ "$root_cache_status" -ne 0 ] || [ ! -s "$rc_partial.sha256" ]; then
        rm -f "$rc_partial" "$rc_partial.sha256"
        if rc_full=$(root_cache_no_space /dev/null "$rc_folder"); then
            fatal "no space left on $rc_full for the root's checksum: free some space and run again"
        fi
        fatal "cannot write the checksum of the new root in $rc_folder"
    fi
    rm -f "$rc_tarball.sha256"
    mv -- "$rc_partial" "$rc_tarball" && mv -- "$rc_partial.sha256" "$rc_tarball.sha256" ||
        fatal "cannot move the new root to $rc_tarball"
}

# root_cache_good TARBALL: true if TARBALL is there and matches the checksum
# written when it was made; says why not otherwise (a missing tarball says
# nothing: it is simply made). It writes nothing, so a full disk never makes a
# good root look damaged.
root_cache_good() {
    rc_tarball=$1
    [ -f "$rc_tarball" ] || return 1
    if [ ! -f "$rc_tarball.sha256" ]; then
        say "the cached root $rc_tarball has no checksum: making it again"
        return 1
    fi
    if ! root_cache_wait sh -c 'sha256sum -- "$1" | cut -d " " -f 1 | cmp -s - "$1.sha256"' sh "$rc_tarball"; then
        say "the cached root $rc_tarball is damaged (it does not match its checksum): making it again"
        return 1
    fi
    # Its time says when it was last used (root_cache_prune keeps the newest).
    touch -c -- "$rc_tarball" 2>/dev/null
    return 0
}

# root_cache_unpack TARBALL DIR: unpacks TARBALL (checked good just before)
# into DIR, which must not exist. A failure is never the tarball's, so it is
# kept: a full disk is named as such (from the space left, since tar's
# reason, written to the same disk, may be lost).
root_cache_unpack() {
    rc_tarball=$1
    rc_dir=$2
    mkdir -- "$rc_dir" || fatal "cannot make $rc_dir"
    root_cache_wait tar -C "$rc_dir" -xf "$rc_tarball" 2>"$rc_dir.tar-err"
    rc_tar_status=$root_cache_status
    if [ "$rc_tar_status" -eq 0 ]; then
        rm -f "$rc_dir.tar-err"
        return 0
    fi
    rc_scratch=$(dirname -- "$rc_dir")
    rc_why=$(head -n 1 "$rc_dir.tar-err" 2>/dev/null)
    if rc_full=$(root_cache_no_space "$rc_dir.tar-err" "$rc_scratch"); then
        rm -rf --one-file-system "$rc_dir" "$rc_dir.tar-err"
        fatal "no space left on $rc_full to unpack the root (set TMPDIR to a folder with more room); the cached root $rc_tarball is kept"
    fi
    rm -rf --one-file-system "$rc_dir" "$rc_dir.tar-err"
    fatal "the cached root $rc_tarball matches its checksum but does not unpack into $rc_scratch (${rc_why:-tar status $rc_tar_status}); it is kept"
}

# root_cache_prune TARBALL KEEP OLD...: of the roots OLD (TARBALL, just made
# or used, among them or not) all but the KEEP most recently used go, with
# their checksums; TARBALL always stays. Another checkout's current root is
# one of the most recently used as long as it runs as often.
root_cache_prune() {
    rc_tarball=$1
    rc_keep=$2
    shift 2
    # shellcheck disable=SC2012 # names are the cache's own, without newlines
    ls -t -- "$@" 2>/dev/null | awk -v keep="$rc_keep" -v made="$rc_tarball" '
        $0 == made { next }
        { n++; if (n >= keep) print }' |
        while IFS= read -r rc_old; do
            rm -f -- "$rc_old" "$rc_old.sha256"
        done
}
