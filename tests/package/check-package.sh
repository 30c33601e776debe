#!/bin/sh
# Builds the Debian packages (drevak, the game, and drevak-data, its pictures
# and fonts) with tools/build-deb into a scratch folder, holds lintian's report
# to the tags listed below, checks the packages' versions, relations and file
# lists against the games layout, unpacks both into a scratch root and starts
# the unpacked game from another folder. Nothing is installed on the machine.
# Usage: check-package.sh SOURCE_DIR VERSION [KEEP_DIR]
# With KEEP_DIR, the two packages that passed are left there for the
# fresh-system test (fresh-system.sh), with the source package for the
# package's own tests (debian-tests.sh); older ones there are removed first.
set -u

repo=$1
version=$2
keep=${3:-}
jobs=4

. "$(dirname "$0")/../support/game-checks.sh"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/drevak-package.XXXXXX") || fatal "no scratch folder"
game_pid=""
cleanup() {
    if [ -n "$game_pid" ]; then
        kill -KILL "$game_pid" 2>/dev/null
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
if [ -n "$keep" ]; then
    mkdir -p "$keep" || fatal "cannot make $keep"
    rm -f "$keep"/drevak_*.deb "$keep"/drevak-data_*.deb "$keep"/drevak_*.dsc "$keep"/drevak_*.tar.*
fi

# --- Build ----------------------------------------------------------------
git -C "$repo" rev-parse --is-inside-work-tree >/dev/null 2>&1 \
    || fatal "$repo is not a git checkout: the checks of what the build leaves need one"
status_before=$(git -C "$repo" status --porcelain 2>&1)
out=$tmp/out
if ! "$repo/tools/build-deb" "$out" "$jobs" >"$tmp/build-deb.log" 2>&1; then
    cat "$tmp/build-deb.log" >&2
    fatal "tools/build-deb failed"
fi
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
deb=$out/drevak_${version}-1_${arch}.deb
data_deb=$out/drevak-data_${version}-1_all.deb
changes=$out/drevak_${version}-1_${arch}.changes
for made in "$deb" "$data_deb"; do
    [ -f "$made" ] || fatal "no package $made; made: $(ls "$out")"
done

# The build works on a copy: the working tree is as it was, and what the
# build leaves in its copy is all ignored by git, so a build run in the tree
# itself (dpkg-buildpackage by hand) would not dirty it either.
status_after=$(git -C "$repo" status --porcelain 2>&1)
[ "$status_after" = "$status_before" ] \
    || fail "the package build changed the working tree: $status_after"
(cd "$out/src" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort) >"$tmp/stage-files"
sort "$out/source-files" >"$tmp/copied-files"
comm -23 "$tmp/stage-files" "$tmp/copied-files" >"$tmp/left-files"
[ -s "$tmp/left-files" ] || fail "the build left no file in its copy: the check below saw nothing"
git -C "$repo" check-ignore --no-index --stdin <"$tmp/left-files" | sort >"$tmp/ignored-files"
not_ignored=$(comm -23 "$tmp/left-files" "$tmp/ignored-files" | head -n 5)
[ -z "$not_ignored" ] || fail "the package build leaves files that .gitignore does not cover: $not_ignored"

# --- lintian --------------------------------------------------------------
# Every tag that may remain, with the reason it stays; any error or warning,
# and any other tag, fails. A listed tag that is no longer reported fails
# too, so the list stays true.
# I|O (info, overridden) | package | tag | reason
allowed='I|drevak source|debian-watch-file-is-missing|there is no upstream release location to watch yet
O|drevak|initial-upload-closes-no-bugs|not uploaded to Debian, so there is no bug to close (overridden in debian/drevak.lintian-overrides)
O|drevak-data|initial-upload-closes-no-bugs|the same, for the data (overridden in debian/drevak-data.lintian-overrides)'

lintian --display-info --show-overrides "$changes" >"$tmp/lintian.txt" 2>"$tmp/lintian.err"
grep -v '^running with root privileges is not recommended!$' "$tmp/lintian.err" >"$tmp/lintian.err2"
[ -s "$tmp/lintian.err2" ] && fail "lintian complained: $(cat "$tmp/lintian.err2")"
[ -s "$tmp/lintian.txt" ] || fail "lintian printed nothing: expected at least the listed tags"
while IFS= read -r line; do
    # N: lines are the comments above an override, shown with it.
    case $line in N:*) continue ;; esac
    level=${line%%: *}
    rest=${line#*: }
    package=${rest%%: *}
    tag=$(printf '%s\n' "${rest#*: }" | cut -d' ' -f1)
    if ! printf '%s\n' "$allowed" | grep -Fq "$level|$package|$tag|"; then
        fail "lintian: $line"
    fi
done <"$tmp/lintian.txt"
printf '%s\n' "$allowed" | while IFS='|' read -r level package tag reason; do
    grep -q "^$level: $package: $tag\( \|$\)" "$tmp/lintian.txt" \
        || echo "listed lintian tag no longer reported, remove it from the list: $level: $package: $tag"
done >"$tmp/stale.txt"
[ -s "$tmp/stale.txt" ] && fail "$(cat "$tmp/stale.txt")"

# --- Version: the one set in CMake ----------------------------------------
for made in "$deb" "$data_deb"; do
    got=$(dpkg-deb -f "$made" Version)
    [ "$got" = "$version-1" ] || fail "$(basename "$made"): version $got, expected $version-1 (CMake project version $version)"
    [ "$(dpkg-deb -f "$made" Section)" = games ] || fail "$(basename "$made"): section $(dpkg-deb -f "$made" Section), expected games"
done
# The data, the same on every architecture, once: one package for all, which
# the game needs at exactly its own version (the pictures and fonts of
# another version may not fit it).
[ "$(dpkg-deb -f "$data_deb" Architecture)" = all ] ||
    fail "drevak-data is for $(dpkg-deb -f "$data_deb" Architecture), expected all"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] ||
    fail "drevak is for $(dpkg-deb -f "$deb" Architecture), expected $arch"
# The libraries the game links (shlibs), and SDL 1.2 as sdl12-compat: the
# shim, which takes the place of the classic library in Debian 12 and is
# provided by libsdl1.2debian from Debian 13 on.
depends=$(dpkg-deb -f "$deb" Depends)
case $depends in
    *libc6*libsdl1.2*) ;;
    *) fail "Depends lacks the C library or SDL 1.2 (shlibs not filled in?): $depends" ;;
esac
printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//' | grep -qx 'libsdl1.2-compat-shim' ||
    fail "Depends does not name libsdl1.2-compat-shim on its own (apt would pick the classic SDL 1.2): $depends"
printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//' | grep -qxF "drevak-data (= $version-1)" ||
    fail "Depends does not name drevak-data (= $version-1): $depends"

# --- File lists -----------------------------------------------------------
# dpkg-deb -c: mode owner size date time ./path. Listed as PACKAGE KIND PATH;
# kinds: x executable file, f plain file, l link, d folder.
: >"$tmp/got-files"
for made in "$deb" "$data_deb"; do
    package=$(dpkg-deb -f "$made" Package)
    dpkg-deb -c "$made" >"$tmp/contents.txt" || fatal "dpkg-deb -c $made failed"
    awk -v package="$package" '{
        path = $6; sub(/^\.\//, "", path); sub(/\/$/, "", path)
        kind = substr($1, 1, 1)
        if (kind == "-") kind = (substr($1, 4, 1) == "x") ? "x" : "f"
        if (kind != "d") print package, kind, path
    }' "$tmp/contents.txt" >>"$tmp/got-files"
    owners=$(awk '$2 != "root/root" { print $6 " " $2 }' "$tmp/contents.txt")
    [ -z "$owners" ] || fail "$package: files not owned by root/root: $owners"
done
sort -o "$tmp/got-files" "$tmp/got-files"

# Everything each package holds, by kind: the pictures are every file that
# the build baked; the rest is listed. The game's package holds nothing of
# the data folder, the data's nothing but it and its papers.
{
    cat <<'LIST'
drevak x usr/games/drevak
drevak x usr/lib/games/drevak/drevak
drevak f usr/share/applications/drevak.desktop
drevak f usr/share/metainfo/drevak.metainfo.xml
drevak f usr/share/man/man6/drevak.6.gz
drevak f usr/share/doc/drevak/README.md.gz
drevak f usr/share/doc/drevak/changelog.Debian.gz
drevak f usr/share/doc/drevak/copyright
drevak f usr/share/lintian/overrides/drevak
drevak f usr/share/icons/hicolor/32x32/apps/drevak.png
drevak f usr/share/icons/hicolor/48x48/apps/drevak.png
drevak f usr/share/icons/hicolor/64x64/apps/drevak.png
drevak f usr/share/icons/hicolor/128x128/apps/drevak.png
drevak f usr/share/icons/hicolor/256x256/apps/drevak.png
drevak-data f usr/share/games/drevak/font1/font.dat
drevak-data f usr/share/games/drevak/font1/font.ini
drevak-data f usr/share/games/drevak/font1/font.raw
drevak-data f usr/share/games/drevak/font2/font.dat
drevak-data f usr/share/games/drevak/font2/font.ini
drevak-data f usr/share/games/drevak/font2/font.raw
drevak-data f usr/share/doc/drevak-data/changelog.Debian.gz
drevak-data f usr/share/doc/drevak-data/copyright
drevak-data f usr/share/lintian/overrides/drevak-data
LIST
    baked=$(ls -d "$out"/src/obj-*/data/Graphics)
    (cd "$baked" && find . -type f | sed 's|^\./|drevak-data f usr/share/games/drevak/Graphics/|')
} | sort >"$tmp/want-files"
grep -q 'Graphics/player1.bmp$' "$tmp/want-files" || fail "the build baked no Graphics/player1.bmp"
missing=$(comm -23 "$tmp/want-files" "$tmp/got-files")
extra=$(comm -13 "$tmp/want-files" "$tmp/got-files")
[ -z "$missing" ] || fail "missing from the packages (or in the other one, or of another kind): $missing"
[ -z "$extra" ] || fail "in the packages but not in the layout: $extra"

# --- Unpacked: texts that name the layout and the version ------------------
root=$tmp/root
for made in "$deb" "$data_deb"; do
    dpkg-deb -x "$made" "$root" || fatal "dpkg-deb -x $made failed"
done

zcat "$root/usr/share/man/man6/drevak.6.gz" >"$tmp/drevak.6"
for text in ".TH DREVAK 6 .* \"drevak $version\"" '^\.I /usr/share/games/drevak/$' \
    '^\.I /usr/lib/games/drevak/drevak$'; do
    grep -q "$text" "$tmp/drevak.6" || fail "manual page has no line matching: $text"
done
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/drevak.metainfo.xml" \
    || fail "metainfo has no release $version"
# The large icons are rendered from the vector art, not scaled up from a small
# picture: the middle 96x96 of each differs in at least a quarter of its
# pixels from itself made of 2x2 or 3x3 blocks (at every offset), where a
# picture scaled up by a whole factor (2, 3, 4, 6, ...) matches one exactly.
for size in 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/drevak.png
    [ -f "$icon" ] || continue
    for k in 2 3; do
        oy=0
        while [ "$oy" -lt "$k" ]; do
            ox=0
            while [ "$ox" -lt "$k" ]; do
                crop="96x96+$((size / 2 - 48 + ox))+$((size / 2 - 48 + oy))"
                differ=$(/usr/bin/convert "$icon" -crop "$crop" +repage \( +clone \
                    -sample "$((96 / k))x$((96 / k))!" -sample '96x96!' \) \
                    -metric AE -compare -format '%[distortion]' info: 2>&1)
                case $differ in
                '' | *[!0-9]*) fail "icon $size: cannot compare it with its blocks: $differ" ;;
                *) [ "$differ" -ge 2304 ] ||
                    fail "icon $size is made of ${k}x$k blocks (offset $ox,$oy; $differ of 9216 pixels differ): scaled up, not rendered at its size" ;;
                esac
                ox=$((ox + 1))
            done
            oy=$((oy + 1))
        done
    done
done
# The menu starts the command by name: it must be the one in /usr/games.
exec_name=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/drevak.desktop")
[ -x "$root/usr/games/$exec_name" ] || fail "desktop entry runs '$exec_name', not in /usr/games"

# --- The unpacked game ----------------------------------------------------
start_from_root game "$root/usr/games/drevak"
game=$root/usr/lib/games/drevak/drevak
data=$(readlink -f "$root/usr/share/games/drevak")
game_started game "$game" "$data" && runs_until_asked_to_quit game

if [ -n "$keep" ] && [ "$failures" -eq 0 ]; then
    cp "$deb" "$data_deb" "$out/drevak_${version}-1.dsc" "$out/drevak_${version}.orig.tar.xz" \
        "$out/drevak_${version}-1.debian.tar.xz" "$keep/" || fatal "cannot keep the packages in $keep"
fi
finish "package test ($(basename "$deb"), $(basename "$data_deb"))"
