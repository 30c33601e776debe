#!/bin/sh
# Debian's checks (debian-tests.sh) when they have something to find, or
# cannot run: packages doctored from the built ones must fail with the
# tool's own reason (piuparts: a file the postinst leaves after the purge;
# adequate: a broken symbolic link; autopkgtest: a launcher that writes to
# stderr), and not as root, or without a network (a network namespace of
# its own with nothing in it), each tool skips (77) saying why and leaves
# nothing in its scratch folder.
# Usage: debian-tests-test.sh DEBS   (as debian-tests.sh)
set -u

debs=$1
if [ "$(id -u)" -ne 0 ]; then
    echo "debian-tests faults: skipped: needs root, as debian-tests.sh does"
    exit 77
fi
here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)
. "$here/../support/game-checks.sh"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/drevak-debian-faults.XXXXXX") || exit 1
trap 'rm -rf --one-file-system "$tmp"' EXIT
trap 'exit 1' INT TERM HUP

# doctor NAME: a copy of DEBS as $tmp/NAME whose game package has the fault
# NAME; the data package and the source package are the built ones.
doctor() {
    mkdir "$tmp/$1" "$tmp/$1-tree" || fatal "cannot make $tmp/$1"
    cp "$debs"/drevak_*.deb "$debs"/drevak-data_*.deb "$debs"/drevak_*.dsc "$debs"/drevak_*.tar.* "$tmp/$1/" ||
        fatal "cannot copy the packages from $debs"
    game_deb=$(basename "$tmp/$1"/drevak_*.deb)
    dpkg-deb -R "$tmp/$1/$game_deb" "$tmp/$1-tree" || fatal "cannot unpack $game_deb"
    tree=$tmp/$1-tree
    case $1 in
    left-file)
        printf '#!/bin/sh\nset -e\necho left >/usr/share/games/drevak/left-behind\n' >"$tree/DEBIAN/postinst"
        chmod 0755 "$tree/DEBIAN/postinst"
        ;;
    broken-link) ln -s /usr/lib/games/drevak/nowhere "$tree/usr/lib/games/drevak/missing" ;;
    noisy) sed -i 's|^exec |echo "drevak: a word too many" >\&2\nexec |' "$tree/usr/games/drevak" ;;
    esac
    dpkg-deb -b "$tree" "$tmp/$1/$game_deb" >/dev/null || fatal "cannot pack the doctored $game_deb"
    rm -rf "$tree"
}

# tool | packages (built, or a doctored copy) | how it runs | status |
# a line its output must hold (an extended regular expression)
cases="piuparts|left-file|root|1|^  /usr/share/games/drevak/left-behind	 not owned
piuparts|broken-link|root|1|^  drevak: broken-symlink /usr/lib/games/drevak/missing -> /usr/lib/games/drevak/nowhere
autopkgtest|noisy|root|1|^title-screen: Escape: the game wrote to stderr
piuparts|built|nobody|77|skipped: needs root for chroot
autopkgtest|built|nobody|77|skipped: needs root for chroot
piuparts|built|offline|77|skipped: Debian's archive .* cannot be reached from the root, no network\\? \\(Temporary failure resolving
autopkgtest|built|offline|77|skipped: Debian's archive .* cannot be reached from the root, no network\\? \\(Temporary failure resolving"
printf '%s\n' "$cases" >"$tmp/cases"
while IFS='|' read -r tool packages how want line; do
    folder=$debs
    if [ "$packages" != built ]; then
        [ -d "$tmp/$packages" ] || doctor "$packages"
        folder=$tmp/$packages
    fi
    case $how in
    root) run="" ;;
    nobody) run="setpriv --reuid=65534 --regid=65534 --clear-groups" ;;
    offline) run="unshare --net" ;;
    esac
    rm -rf "$tmp/scratch"
    mkdir -m 1777 "$tmp/scratch"
    started=$(date +%s)
    # shellcheck disable=SC2086
    TMPDIR="$tmp/scratch" $run sh "$here/debian-tests.sh" "$tool" "$folder" >"$tmp/out" 2>&1 </dev/null
    status=$?
    label="$tool, $packages packages, $how"
    echo "debian-tests faults: $label: status $status after $(($(date +%s) - started)) s"
    [ "$status" = "$want" ] || fail "$label: status $status, expected $want; output: $(tail -n 5 "$tmp/out")"
    if found=$(grep -E -m 1 "$line" "$tmp/out"); then
        echo "  $found"
    else
        fail "$label: no line matching '$line'; output: $(tail -n 10 "$tmp/out")"
    fi
    left=$(ls -A "$tmp/scratch")
    [ -z "$left" ] || fail "$label: left in its scratch folder: $left"
done <"$tmp/cases"
finish "debian-tests faults"
