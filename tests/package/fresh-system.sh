#!/bin/sh
# Package test on a fresh system: a minimal Debian 12 root made with mmdebstrap
# (kept as a tarball in the user's cache with its checksum, made again when
# missing or damaged: tests/support/root-cache.sh), the
# two packages (drevak and drevak-data) installed there with apt as a new
# user would, then played by an
# ordinary user under Xvfb and openbox from that root. Checks that the SDL
# library loaded is sdl12-compat, that the title fills a 1280x1024 screen,
# that nothing is written to stderr, that Escape ends the game with status 0,
# that without a display it says so on one line with status 1, and that
# apt-get remove --purge of both leaves no file of either.
# Usage: fresh-system.sh DEBS REPLAY CONVERT
#   DEBS    the folder that holds drevak_VERSION_ARCH.deb and drevak-data_VERSION_all.deb
#   REPLAY  the replay tool, which draws the reference title frame from the
#           installed package's own data
#   CONVERT ImageMagick's convert (the build's DREVAK_CONVERT), for the screenshot
# Needs root (chroot and mounts); it touches nothing of the machine but its
# scratch folder and the cache. Exit 77 (skipped) when not root, inside a
# chroot whose / is not a mount point, and when Debian's archive cannot be
# reached (no network): the reason is printed. A full disk (the cache's or
# TMPDIR's) is named as such and the cached root kept.
# A signal (SIGTERM, SIGINT, SIGHUP) ends it within a second or two, at any
# stage, with what it made removed; leftovers of a run that was killed
# outright (a half-made root in the cache, a scratch folder) are removed by
# the next run. DREVAK_DEBIAN_ARCHIVE (default http://deb.debian.org) is the
# archive's address, for the test of this test.
set -u

# Inside the namespace: --inside GAME_DEB DATA_DEB REPLAY CONVERT TMP, the
# packages' paths in the root.
if [ "${1:-}" = --inside ]; then
    inside=yes
    game_deb=$2
    data_deb=$3
    shift 3
    tmp=$3
else
    deb=$1
    shift
fi
replay=$1
convert=$2
here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)

# The root: Debian 12 with only what the test itself needs to drive a desktop
# (a virtual X server, a window manager, xdotool). The package brings the rest.
# The recipe names the cached tarball, so a changed recipe makes a new one.
suite=bookworm
archive=${DREVAK_DEBIAN_ARCHIVE:-http://deb.debian.org}
mirror=$archive/debian
sources="deb $mirror $suite main|deb $mirror $suite-updates main|deb $archive/debian-security $suite-security main"
root_packages=xvfb,openbox,xdotool
recipe="minbase $suite $root_packages $sources"
display_size=1280x1024
player=player

. "$here/../support/game-checks.sh"
. "$here/../support/root-cache.sh"
say() { echo "fresh-system: $*"; }

# unreachable LOG: true if apt's log LOG says that the archive could not be
# reached at all (no network, no name server, nothing listening), as opposed
# to an archive that answered with something wrong.
unreachable() {
    grep -E -m 1 'Temporary failure resolving|Could not resolve|Could not connect|Connection refused|Network is unreachable|No route to host|Unable to connect|Connection timed out|Cannot initiate the connection' "$1"
}
# skip WHY: the test cannot run here (exit 77), and why.
skip() {
    echo "fresh-system: skipped: $*"
    exit 77
}

# --- Outside: the cached root, a scratch copy of it, the namespace ---------
if [ -z "${inside:-}" ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "fresh-system: skipped: needs root for chroot and its mounts (run make test-package as root)"
        exit 77
    fi
    for tool in mmdebstrap unshare chroot "$convert"; do
        command -v "$tool" >/dev/null 2>&1 || fatal "$tool is missing: run tools/bootstrap test"
    done
    [ -d "$deb" ] || fatal "no folder $deb"
    set -- "$deb"/drevak_*.deb
    [ $# -eq 1 ] && [ -f "$1" ] || fatal "expected one drevak_*.deb in $deb, found: $*"
    game_deb=$1
    set -- "$deb"/drevak-data_*.deb
    [ $# -eq 1 ] && [ -f "$1" ] || fatal "expected one drevak-data_*.deb in $deb, found: $*"
    data_deb=$1
    [ -x "$replay" ] || fatal "no replay tool $replay"
    replay=$(readlink -f "$replay")

    cache=$(root_cache_dir)
    key=$(printf '%s\n' "$recipe" | md5sum | cut -c1-12)
    tarball=$cache/debian12-root-$key.tar
    scratch=${TMPDIR:-/tmp}
    root_cache_namespaces

    # live_run PID: true if PID is a run of this test that still goes on.
    live_run() {
        tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null | grep -q 'fresh-system'
    }
    # What a run killed outright (SIGKILL, a machine that went down) left: its
    # half-made root in the cache and its scratch folder, each named by or
    # holding the run's process id. Those of a run that goes on are kept.
    for old in "$cache"/partial-*.tar; do
        pid=${old##*/partial-}
        pid=${pid%.tar}
        case $pid in '' | *[!0-9]*) continue ;; esac
        live_run "$pid" || rm -f "$old" "$old.sha256"
    done
    for old in "$scratch"/drevak-fresh.*; do
        [ -f "$old/run-pid" ] || continue
        live_run "$(cat "$old/run-pid")" || rm -rf --one-file-system "$old"
    done

    if ! tmp=$(mktemp -d "$scratch/drevak-fresh.XXXXXX" 2>&1); then
        full=$(root_cache_no_space /dev/null "$scratch") &&
            fatal "no space left on $full for a scratch folder (set TMPDIR to a folder with more room)"
        fatal "no scratch folder: $tmp"
    fi
    echo "$$" >"$tmp/run-pid"
    partial=""
    # On every exit the process started last (mmdebstrap's namespace, or the
    # test's, or tar) is killed and waited for, then what the run made goes.
    # The mounts live only in those namespaces and end with them, so the
    # machine never sees them and the scratch folder is removed as plain files.
    cleanup() {
        if [ -n "$root_cache_child" ]; then
            kill -KILL "$root_cache_child" 2>/dev/null
            wait "$root_cache_child" 2>/dev/null
        fi
        [ -z "$partial" ] || rm -f "$partial" "$partial.sha256"
        rm -rf --one-file-system "$tmp"
    }
    trap cleanup EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM

    make_root() {
        mkdir -p "$cache" || fatal "cannot make the cache folder $cache"
        # Built under another name and moved into place whole, so a run that
        # stops half-way (or one alongside) never leaves a partial tarball.
        # (mmdebstrap writes a tarball for a name that ends in .tar.)
        partial=$cache/partial-$$.tar
        echo "fresh-system: making the Debian 12 root $tarball (once; log: $tmp/mmdebstrap.log)"
        # Only the three sources, split at |.
        old_ifs=$IFS
        IFS='|'
        # shellcheck disable=SC2086
        set -- $sources
        IFS=$old_ifs
        # Its own temporary folder is in the scratch folder, so nothing of it
        # outlives the run.
        if ! root_cache_mmdebstrap "$partial" "$tmp/mmdebstrap.log" "$tmp" --variant=minbase \
            --include="$root_packages" "$suite" "$partial" "$@"; then
            if why=$(unreachable "$tmp/mmdebstrap.log"); then
                skip "Debian's archive ($archive) cannot be reached to make the root, no network? ($why)"
            fi
            cat "$tmp/mmdebstrap.log" >&2
            fatal "mmdebstrap could not make the root"
        fi
        root_cache_store "$partial" "$tarball"
        partial=""
        # Roots of older recipes: the one used last beside this one is kept
        # (another checkout's).
        root_cache_prune "$tarball" 2 "$cache"/debian12-root-*.tar
    }
    started=$(date +%s)
    root_cache_good "$tarball" || make_root
    root_cache_unpack "$tarball" "$tmp/root"
    echo "fresh-system: root ready after $(($(date +%s) - started)) s"
    # The names the packages were built with, as a user types them.
    cp "$game_deb" "$data_deb" "$tmp/root/tmp/" || fatal "cannot copy the packages into the root"
    cp -L /etc/resolv.conf "$tmp/root/etc/resolv.conf" 2>/dev/null
    # Its own mounts, process ids and /proc: when the script inside ends, every
    # process it started is killed and every mount goes away, even on failure.
    root_cache_in_namespace sh "$0" --inside "/tmp/$(basename "$game_deb")" "/tmp/$(basename "$data_deb")" \
        "$replay" "$convert" "$tmp"
    status=$?
    echo "fresh-system: done after $(($(date +%s) - started)) s"
    exit "$status"
fi

# --- Inside the namespace --------------------------------------------------
root=$tmp/root
name=$(basename "$game_deb")

mount -t proc proc "$root/proc" || fatal "cannot mount /proc in the root"
mount -t sysfs -o ro,nosuid,nodev,noexec sysfs "$root/sys" || fatal "cannot mount /sys in the root"
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts" || fatal "cannot mount /dev/pts"
mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm" || fatal "cannot mount /dev/shm"

path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
# in_root COMMAND...: as root in the root, with a clean environment.
in_root() {
    chroot "$root" env -i PATH="$path" LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}

# --- Install, as a new user would -----------------------------------------
started=$(date +%s)
# An archive that cannot be fetched from is an error here, not a warning that
# leaves the old (empty) lists for the install to fail on.
if ! in_root apt-get update --error-on=any >"$tmp/apt-update.log" 2>&1; then
    if why=$(unreachable "$tmp/apt-update.log"); then
        skip "Debian's archive ($archive) cannot be reached from the root, no network? ($why)"
    fi
    cat "$tmp/apt-update.log" >&2
    fatal "apt-get update failed in the root"
fi
if ! in_root apt-get install -y "$game_deb" "$data_deb" >"$tmp/apt-install.log" 2>&1; then
    cat "$tmp/apt-install.log" >&2
    fatal "apt-get install of $game_deb and $data_deb failed in a fresh root"
fi
echo "fresh-system: installed in $(($(date +%s) - started)) s"
in_root dpkg-query -L drevak drevak-data >"$tmp/package-paths" ||
    fatal "dpkg knows no drevak or no drevak-data after the install"

# --- The player, a desktop: Xvfb and openbox --------------------------------
in_root useradd --create-home --shell /bin/sh "$player" || fatal "cannot add the user $player"
uid=$(in_root id -u "$player")
# The runtime folder a login session gives: its own, empty.
in_root install -d -m 0700 -o "$player" -g "$player" "/run/user/$uid"
in_root install -d -m 0755 -o "$player" -g "$player" /tmp/fb

# as_player COMMAND...: as the player in the root, with the environment of a
# desktop session on the display (none when DISPLAY is empty). player_exec
# is the same in place of the shell: ( player_exec ... ) & starts a process
# whose id is $!, through to the game that the launcher becomes.
player_exec() {
    exec chroot --userspec="$player:$player" "$root" env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/games \
        HOME="/home/$player" USER="$player" LOGNAME="$player" SHELL=/bin/sh LANG=C.UTF-8 \
        XDG_RUNTIME_DIR="/run/user/$uid" ${DISPLAY:+DISPLAY=$DISPLAY} "$@"
}
as_player() {
    (player_exec "$@")
}

DISPLAY=""
exec 3>"$tmp/display"
# The screen is kept in a file (-fbdir) that the machine's ImageMagick reads.
as_player Xvfb -displayfd 3 -screen 0 "${display_size}x24" -nolisten tcp -fbdir /tmp/fb \
    >"$tmp/xvfb.log" 2>&1 &
exec 3>&-
for i in $(seq 1 100); do
    [ -s "$tmp/display" ] && break
    sleep 0.1
done
[ -s "$tmp/display" ] || fatal "Xvfb did not start in the root: $(cat "$tmp/xvfb.log")"
DISPLAY=":$(cat "$tmp/display")"
as_player openbox --sm-disable --startup "touch /tmp/wm-ready" >"$tmp/wm.log" 2>&1 &
for i in $(seq 1 100); do
    [ -f "$root/tmp/wm-ready" ] && break
    sleep 0.1
done
[ -f "$root/tmp/wm-ready" ] || fatal "openbox did not get ready in the root: $(cat "$tmp/wm.log")"

# --- The game on the desktop --------------------------------------------------
game=/usr/lib/games/drevak/drevak
(player_exec sh -c 'cd && exec drevak') >"$tmp/game.out" 2>"$tmp/game.err" &
game_pid=$!
wait_for_game "$root$game" 10 || fatal "drevak did not start $game; stderr: $(cat "$tmp/game.err")"
window=""
for i in $(seq 1 100); do
    window=$(as_player xdotool search --name drevak 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    running || fatal "the game ended before showing a window; stderr: $(cat "$tmp/game.err")"
    sleep 0.1
done
[ -n "$window" ] || fatal "no game window appeared"

# The SDL 1.2 library in the game's memory, and the source package it came
# from: sdl12-compat (SDL 1.2 on SDL2) scales, waits for the vertical blank
# and lets the game notice a lost display; the classic library does none.
sdl=$(chroot "$root" sed -n 's|.* \(/[^ ]*/libSDL-1\.2\.so[^ ]*\)$|\1|p' "/proc/$game_pid/maps" | head -n 1)
if [ -z "$sdl" ]; then
    fail "no SDL 1.2 library in the game's memory map"
else
    owner=$(in_root dpkg-query -S "$sdl" 2>/dev/null | cut -d: -f1)
    source=$(in_root dpkg-query -W -f='${source:Package}' "$owner" 2>/dev/null)
    [ "$source" = sdl12-compat ] ||
        fail "the game runs on $sdl of ${owner:-no package} (source ${source:-?}), not on sdl12-compat"
fi

# The title fills the screen: a screenshot shows the title as the replay tool
# draws it from the installed data, scaled to the largest 4:3 area of the
# screen (compare.sh); a busy machine may take a moment to draw it.
mkdir "$tmp/reference"
ln -s "$root/usr/share/games/drevak"/* "$tmp/reference/"
printf 'at 16 shot title.bmp\nat 100 quit\n' >"$tmp/reference.txt"
(cd "$tmp/reference" && "$replay" "$tmp/reference.txt") >"$tmp/replay.log" 2>&1 ||
    fatal "the replay tool could not draw the title: $(cat "$tmp/replay.log")"
distance=""
shown=""
for i in $(seq 1 10); do
    sleep 0.5
    "$convert" "xwd:$root/tmp/fb/Xvfb_screen0" "$tmp/screen.png" 2>"$tmp/convert.err" ||
        fatal "cannot read the screen: $(cat "$tmp/convert.err")"
    if distance=$(sh "$here/../xvfb/compare.sh" "$convert" "$tmp/screen.png" "$tmp/reference/title.bmp"); then
        shown=yes
        break
    fi
done
if [ -z "$shown" ]; then
    # Kept for a look: the scratch folder goes when the test ends.
    kept=${TMPDIR:-/tmp}/drevak-fresh-screen.png
    cp "$tmp/screen.png" "$kept"
    fail "the screen ($display_size) does not show the title scaled to fill it (distance ${distance:-?}; screenshot $kept)"
fi

# Escape on the title ends the game.
as_player xdotool windowfocus --sync "$window" >/dev/null 2>&1
as_player xdotool keydown Escape
sleep 0.2
as_player xdotool keyup Escape
if ! ended_within 100; then
    fail "the game did not end on Escape"
    stop_game
else
    wait "$game_pid"
    status=$?
    game_pid=""
    [ "$status" = 0 ] || fail "the game ended on Escape with status $status, expected 0"
fi
[ -s "$tmp/game.err" ] && fail "the game wrote to stderr: $(head -c 2000 "$tmp/game.err")"
[ -s "$tmp/game.out" ] && fail "the game wrote to stdout: $(head -c 2000 "$tmp/game.out")"

# --- No display: one line and status 1, within seconds ---------------------
# As from a text console or ssh without X forwarding: a terminal type is set,
# so a library that can draw in letters finds a terminal to draw in.
# DISPLAY | the line's reason
no_display_cases='|DISPLAY and WAYLAND_DISPLAY are not set
:4093|DISPLAY=:4093 could not be opened, WAYLAND_DISPLAY is not set'
printf '%s\n' "$no_display_cases" >"$tmp/no-display-cases"
while IFS='|' read -r DISPLAY why; do
    want="drevak: no display to open ($why): start it from a desktop session"
    as_player timeout -s KILL 10 env TERM=linux sh -c 'cd && exec drevak' >"$tmp/nodisplay.out" 2>"$tmp/nodisplay.err" </dev/null
    status=$?
    got=$(cat "$tmp/nodisplay.err")
    case $status in
    137) fail "DISPLAY='$DISPLAY': the game still ran after 10 s without a display (output $(wc -c <"$tmp/nodisplay.out") bytes)" ;;
    1) [ "$got" = "$want" ] || fail "DISPLAY='$DISPLAY': stderr '$(printf '%s' "$got" | head -c 2000)', expected '$want'" ;;
    *) fail "DISPLAY='$DISPLAY': status $status, expected 1; stderr: $(printf '%s' "$got" | head -c 2000)" ;;
    esac
    [ -s "$tmp/nodisplay.out" ] && fail "DISPLAY='$DISPLAY': the game wrote $(wc -c <"$tmp/nodisplay.out") bytes to stdout"
done <"$tmp/no-display-cases"

# --- Purge: no file of either package is left ------------------------------
if ! in_root apt-get remove --purge -y drevak drevak-data >"$tmp/apt-purge.log" 2>&1; then
    cat "$tmp/apt-purge.log" >&2
    fatal "apt-get remove --purge drevak drevak-data failed"
fi
for package in drevak drevak-data; do
    in_root dpkg-query -W "$package" >/dev/null 2>&1 && fail "dpkg still knows $package after the purge"
    set -- "$root/var/lib/dpkg/info/$package".*
    [ -e "$1" ] && fail "the purge left dpkg's files of $package: $*"
done
# Each path the package held is gone, but for folders that other packages
# hold too (/usr/share, the icon theme, ...).
left=""
while IFS= read -r file; do
    # dpkg-query -L puts a blank line between two packages.
    case $file in "" | /.) continue ;; esac
    if [ -e "$root$file" ] || [ -L "$root$file" ]; then
        if [ -d "$root$file" ] && [ ! -L "$root$file" ] && in_root dpkg-query -S "$file" </dev/null >/dev/null 2>&1; then
            continue
        fi
        left="$left $file"
    fi
done <"$tmp/package-paths"
[ -z "$left" ] || fail "apt-get remove --purge drevak drevak-data left:$left"

finish "fresh-system package test ($name and $(basename "$data_deb"), title distance $distance)"
