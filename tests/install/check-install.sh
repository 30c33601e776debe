#!/bin/sh
# Installs the build into a scratch DESTDIR under a prefix other than the
# configured one, checks every installed piece, starts the installed launcher
# from / and makes sure uninstall takes back exactly what was installed, with
# the folders the install created, but none that was there before.
# Usage: check-install.sh BUILD_DIR CMAKE CONVERT
set -u

build=$1
cmake=$2
convert=$3
identify=/usr/bin/identify

. "$(dirname "$0")/../support/game-checks.sh"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/drevak-install.XXXXXX") || fatal "no scratch folder"
manifest=$build/install_manifest.txt
created=$build/install_folders.txt
game_pid=""

# The test's install overwrites the build's manifest and its list of created
# folders; a real install's lists are put back afterwards so that uninstalling
# it still works.
for list in "$manifest" "$created"; do
    [ -f "$list" ] && cp -p "$list" "$tmp/$(basename "$list").saved"
done
rm -f "$created"
cleanup() {
    if [ -n "$game_pid" ]; then
        kill -KILL "$game_pid" 2>/dev/null
    fi
    for list in "$manifest" "$created"; do
        if [ -f "$tmp/$(basename "$list").saved" ]; then
            cp -p "$tmp/$(basename "$list").saved" "$list"
        else
            rm -f "$list"
        fi
    done
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

root=$tmp/root
prefix=/opt/drevak-test
top=$root$prefix
# A folder of the prefix that was there before the install, empty: the
# uninstall must leave it.
mkdir -p "$top/share/metainfo"
if ! DESTDIR=$root "$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log" >&2
    fatal "cmake --install failed"
fi

# --- What is installed -------------------------------------------------------
# kind path (x: executable file, f: plain file)
while read -r kind path; do
    [ -n "$kind" ] || continue
    file=$top/$path
    if [ ! -f "$file" ]; then
        fail "not installed: $path"
    elif [ "$kind" = x ] && [ ! -x "$file" ]; then
        fail "not executable: $path"
    elif ! grep -Fqx "$prefix/$path" "$manifest"; then
        fail "installed but not in the manifest: $path"
    fi
done <<'LIST'
x bin/drevak
x libexec/drevak/drevak
f share/drevak/font1/font.ini
f share/drevak/font1/font.raw
f share/drevak/font1/font.dat
f share/drevak/font2/font.ini
f share/drevak/font2/font.raw
f share/drevak/font2/font.dat
f share/drevak/Graphics/starfield.bmp
f share/drevak/Graphics/game/logo1.bmp
f share/drevak/Graphics/player1.bmp
f share/applications/drevak.desktop
f share/metainfo/drevak.metainfo.xml
f share/man/man6/drevak.6
f share/doc/drevak/README.md
f share/doc/drevak/LICENSE
f share/icons/hicolor/32x32/apps/drevak.png
f share/icons/hicolor/48x48/apps/drevak.png
f share/icons/hicolor/64x64/apps/drevak.png
f share/icons/hicolor/128x128/apps/drevak.png
f share/icons/hicolor/256x256/apps/drevak.png
LIST

# Nothing may land outside the prefix. (The manifest lists the paths without
# DESTDIR, as the files will stand once the staged tree is in place.)
outside=$(grep -v "^$prefix/" "$manifest")
[ -z "$outside" ] || fail "installed outside the prefix: $outside"

# --- Desktop entry, software-centre entry, manual page ----------------------
if ! desktop-file-validate "$top/share/applications/drevak.desktop" >"$tmp/dfv.log" 2>&1 \
    || [ -s "$tmp/dfv.log" ]; then
    fail "desktop-file-validate: $(cat "$tmp/dfv.log")"
fi
grep -qx 'Categories=Game;ArcadeGame;' "$top/share/applications/drevak.desktop" \
    || fail "desktop entry lacks Categories=Game;ArcadeGame;"

if ! appstreamcli validate --no-net "$top/share/metainfo/drevak.metainfo.xml" \
    >"$tmp/appstream.log" 2>&1; then
    fail "appstreamcli validate: $(cat "$tmp/appstream.log")"
fi

if ! MANWIDTH=80 MANPAGER=cat PAGER=cat man --warnings -l "$top/share/man/man6/drevak.6" \
    >"$tmp/man.txt" 2>"$tmp/man.err"; then
    fail "man -l failed: $(cat "$tmp/man.err")"
fi
[ -s "$tmp/man.err" ] && fail "man page warnings: $(cat "$tmp/man.err")"
# pattern that one line of the rendered page must match (the text is
# justified, so words may stand more than one space apart)
while read -r pattern; do
    [ -n "$pattern" ] || continue
    grep -Eq "$pattern" "$tmp/man.txt" || fail "manual page has no line matching: $pattern"
done <<'LIST'
^DREVAK\(6\)
^ +drevak +- +vertically +scrolling +space +shooter
^ +Space +Start +a +game\.
^ +Left +Ctrl\+C +Show +the +credits\.
^ +Left +Ctrl\+H +Toggle +hard +mode\.
^ +Left +Ctrl\+Left +Alt\+1\.\.5
^ +Caps +Lock +Charge +the +shield +while +held\.
^ +P +or +Escape +Pause\.
^ +Space +Resume +the +game\.
^ +Escape +Skip +the +credits\.
LIST

# --- Icons: right size, transparent corners, opaque middle -------------------
for size in 32 48 64 128 256; do
    icon=$top/share/icons/hicolor/${size}x${size}/apps/drevak.png
    [ -f "$icon" ] || continue
    got=$("$identify" -format '%m %w %h' "$icon" 2>&1)
    [ "$got" = "PNG $size $size" ] || fail "icon $size: '$got', expected 'PNG $size $size'"
    corner=$("$convert" "$icon" -format '%[fx:p{0,0}.a]' info: 2>&1)
    middle=$("$convert" "$icon" -format "%[fx:p{$((size / 2)),$((size / 2))}.a]" info: 2>&1)
    [ "$corner" = 0 ] || fail "icon $size: corner alpha $corner, expected 0 (rounded tile)"
    [ "$middle" = 1 ] || fail "icon $size: middle alpha $middle, expected 1"
done

# --- The launcher ------------------------------------------------------------
data=$(readlink -f "$top/share/drevak")

game=$top/libexec/drevak/drevak
start_from_root direct "$top/bin/drevak" --ignored-argument
game_started direct "$game" "$data" && runs_until_asked_to_quit direct

# Through a symbolic link in another folder: the launcher follows it home.
mkdir -p "$tmp/links"
ln -s "$top/bin/drevak" "$tmp/links/drevak"
start_from_root linked "$tmp/links/drevak" --ignored-argument
game_started linked "$game" "$data" && stop_game

# Broken installs, each in its own copy: one line on stderr and status 1.
# The message is the launcher's own for a missing piece, and the game's, passed
# through, for a missing font (it names the data folder the launcher chose).
# case | what is removed from the copy | start of the stderr line (COPY: the copy)
while IFS='|' read -r name removed message; do
    [ -n "$name" ] || continue
    copy=$tmp/$name
    cp -a "$top" "$copy"
    rm -rf "${copy:?}/$removed"
    real=$(readlink -f "$copy")
    message=$(printf '%s\n' "$message" | sed "s|COPY|$real|")
    (cd / && SDL_VIDEODRIVER=dummy exec "$copy/bin/drevak") >"$tmp/$name.out" 2>"$tmp/$name.err"
    status=$?
    [ "$status" = 1 ] || fail "$name: exit status $status, expected 1"
    lines=$(wc -l <"$tmp/$name.err")
    [ "$lines" = 1 ] || fail "$name: $lines lines on stderr, expected 1: $(cat "$tmp/$name.err")"
    case $(cat "$tmp/$name.err") in
        "$message"*) ;;
        *) fail "$name: stderr '$(cat "$tmp/$name.err")' does not start with '$message'" ;;
    esac
done <<'LIST'
no-data|share/drevak|drevak: data folder COPY/bin/../share/drevak is missing
no-game|libexec/drevak/drevak|drevak: game program COPY/bin/../libexec/drevak/drevak is missing
no-font|share/drevak/font1/font.ini|drevak: cannot load font "font1": font1/font.ini not found (looked in COPY/share/drevak)
LIST

# --- Uninstall ---------------------------------------------------------------
# Files that the install did not write must survive it, and so must the
# folders that hold them.
mkdir -p "$top/share/drevak/Graphics"
echo mine >"$top/share/drevak/Graphics/mine.bmp"
echo other >"$top/share/applications/other.desktop"
echo other >"$top/share/icons/hicolor/48x48/apps/other.png"

if ! DESTDIR=$root "$cmake" --build "$build" --target uninstall >"$tmp/uninstall.log" 2>&1; then
    cat "$tmp/uninstall.log" >&2
    fail "uninstall target failed"
fi
while read -r file; do
    [ -e "$root$file" ] && fail "uninstall left installed file $file"
done <"$manifest"
for gone in libexec/drevak share/doc/drevak share/drevak/font1 share/drevak/font2 \
    share/drevak/Graphics/game; do
    [ -e "$top/$gone" ] && fail "uninstall left the empty folder $gone"
done
left=$(cd "$root" && find . -type f | sort | tr '\n' ' ')
expected="./opt/drevak-test/share/applications/other.desktop \
./opt/drevak-test/share/drevak/Graphics/mine.bmp \
./opt/drevak-test/share/icons/hicolor/48x48/apps/other.png "
[ "$left" = "$expected" ] || fail "after uninstall the files left are: $left; expected: $expected"
# The folders left: those that hold the files above, and share/metainfo, which
# was there before; every other folder the install created went with it
# (bin, libexec, share/man, share/doc, the icon sizes it alone filled).
left=$(cd "$root" && find . -type d | sort | tr '\n' ' ')
expected=". ./opt ./opt/drevak-test ./opt/drevak-test/share ./opt/drevak-test/share/applications \
./opt/drevak-test/share/drevak ./opt/drevak-test/share/drevak/Graphics ./opt/drevak-test/share/icons \
./opt/drevak-test/share/icons/hicolor ./opt/drevak-test/share/icons/hicolor/48x48 \
./opt/drevak-test/share/icons/hicolor/48x48/apps ./opt/drevak-test/share/metainfo "
[ "$left" = "$expected" ] || fail "after uninstall the folders left are: $left; expected: $expected"

finish "install test"
