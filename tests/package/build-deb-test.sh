#!/bin/sh
# tools/build-deb builds only in a folder that it made itself: every other
# output folder (a user's own, one holding a src/ of theirs, the parent of a
# checkout named src, a file, a link to any of them) is refused with one line
# and left exactly as it was. A folder it made is used again, its old build
# replaced. dpkg-buildpackage and lintian are stand-ins here, so no package is
# built; check-package.sh builds a real one.
# Usage: build-deb-test.sh SOURCE_DIR
set -u

repo=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/drevak-build-deb.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
. "$(dirname "$0")/../support/game-checks.sh"

# Stand-ins: the build "makes" the package where dpkg-buildpackage puts it
# (beside the source folder), lintian finds nothing.
mkdir "$tmp/bin"
# With HOLD set it marks its copy (held-build) and waits for that file first:
# a build that takes a while.
cat >"$tmp/bin/dpkg-buildpackage" <<'STUB'
#!/bin/sh
if [ -n "${HOLD:-}" ]; then
    : >held-build
    : >"$HOLD.started"
    while [ ! -e "$HOLD" ]; do sleep 0.1; done
fi
v=$(dpkg-parsechangelog -S Version)
a=$(dpkg-architecture -q DEB_HOST_ARCH)
: >"../drevak_${v}_${a}.deb" && : >"../drevak-data_${v}_all.deb" && : >"../drevak_${v}_${a}.changes"
STUB
printf '#!/bin/sh\nexit 0\n' >"$tmp/bin/lintian"
chmod +x "$tmp/bin/dpkg-buildpackage" "$tmp/bin/lintian"
build_deb() {
    PATH="$tmp/bin:$PATH" "$repo/tools/build-deb" "$@"
}

# A folder of the user's that must come through untouched: a src/ with a
# file and a .git, and a file of its own.
user_folder() {
    mkdir -p "$1/src/.git"
    echo mine >"$1/src/notes.txt"
    echo head >"$1/src/.git/HEAD"
    echo keep >"$1/drevak_0_amd64.deb"
}
snapshot() {
    (cd "$1" && find . -exec ls -ld {} + | awk '{ print $1, $5, $NF }' | sort)
}

# case | how the folder is made | OUT as given | folder to run in
# (run in: the folder build-deb is started from, "" for the scratch folder).
cases="a user's folder with a src of theirs|user_folder u|u|
an empty folder|mkdir e|e|
the parent of a checkout named src, built from inside it|user_folder p|..|p/src
a file|echo x >f|f|
a link to a user's folder|user_folder l-target; ln -s l-target l|l|"
printf '%s\n' "$cases" >"$tmp/cases"
n=0
while IFS='|' read -r label make given run_in; do
    n=$((n + 1))
    mkdir "$tmp/$n"
    (cd "$tmp/$n" && eval "$make")
    snapshot "$tmp/$n" >"$tmp/before"
    (cd "$tmp/$n/$run_in" && build_deb "$given" 1) >"$tmp/out" 2>"$tmp/err" </dev/null
    status=$?
    snapshot "$tmp/$n" >"$tmp/after"
    [ "$status" != 0 ] || fail "$label: accepted (status 0)"
    cmp -s "$tmp/before" "$tmp/after" ||
        fail "$label: the folder changed: $(diff "$tmp/before" "$tmp/after" | head -n 5 | tr '\n' ' ')"
    lines=$(wc -l <"$tmp/err")
    [ "$lines" = 1 ] && grep -q 'not made by build-deb' "$tmp/err" ||
        fail "$label: expected one line saying the folder is not build-deb's, got $lines: $(head -c 500 "$tmp/err")"
done <"$tmp/cases"

# A new folder is made and marked; built into again, its old copy and
# packages are replaced.
(cd "$tmp" && build_deb new/out 1) >"$tmp/out" 2>"$tmp/err" </dev/null ||
    fail "a new folder: refused: $(cat "$tmp/err")"
set -- "$tmp"/new/out/drevak_*.deb
[ -f "$1" ] || fail "a new folder: no package made: $(ls -A "$tmp/new/out" 2>&1)"
echo stale >"$tmp/new/out/src/stale-file"
(cd "$tmp" && build_deb new/out 1) >"$tmp/out" 2>"$tmp/err" </dev/null ||
    fail "the folder it made: refused the second time: $(cat "$tmp/err")"
[ -e "$tmp/new/out/src/stale-file" ] && fail "the folder it made: the old copy was kept"
[ -f "$tmp/new/out/src/debian/control" ] || fail "the folder it made: no new copy of the tree in src/"

# Two runs into one folder at once: the second is refused with one line and
# the first's copy is left whole; the first then ends as usual.
(cd "$tmp" && HOLD="$tmp/go" build_deb busy 1) >"$tmp/first.out" 2>"$tmp/first.err" </dev/null &
first=$!
for _ in $(seq 1 100); do
    [ -e "$tmp/go.started" ] && break
    sleep 0.1
done
[ -e "$tmp/go.started" ] || fail "two runs at once: the first never reached its build: $(cat "$tmp/first.err")"
(cd "$tmp" && build_deb busy 1) >"$tmp/out" 2>"$tmp/err" </dev/null
status=$?
[ -f "$tmp/busy/src/held-build" ] || fail "two runs at once: the second removed the first's copy"
: >"$tmp/go"
wait "$first" || fail "two runs at once: the first failed: $(tail -n 3 "$tmp/first.err")"
[ "$status" != 0 ] || fail "two runs at once: the second was accepted (status 0)"
[ "$(wc -l <"$tmp/err")" = 1 ] && grep -q 'in use by another build-deb run' "$tmp/err" ||
    fail "two runs at once: expected one line saying the folder is in use, got: $(head -c 500 "$tmp/err")"

# A new folder inside the tree, not ignored by git, is refused and nothing of
# it made, nor the folders above it (the tree here is a copy without git,
# which counts as an unpacked tarball: every folder inside it is refused).
mkdir "$tmp/tree"
(cd "$repo" && tar --exclude='./build*' --exclude='./obj-*' --exclude=./.git -cf - .) | tar -C "$tmp/tree" -xf -
(cd "$tmp" && PATH="$tmp/bin:$PATH" "$tmp/tree/tools/build-deb" tree/new/deeper/out 1) >"$tmp/out" 2>"$tmp/err" </dev/null
status=$?
[ "$status" != 0 ] || fail "a new folder inside the tree: accepted (status 0)"
grep -q 'inside the source tree' "$tmp/err" || fail "a new folder inside the tree: $(head -c 500 "$tmp/err")"
[ -e "$tmp/tree/new" ] && fail "a new folder inside the tree: refused, but left $(find "$tmp/tree/new" | tr '\n' ' ')"

# A tree unpacked inside an ignored folder of another checkout (as the package
# build's own copy is, when the tests run in it) is copied whole, not as the
# outer checkout's (empty) list of files. (A package build has no git: then
# there is no checkout to be inside.)
if command -v git >/dev/null 2>&1; then
    mkdir -p "$tmp/outer/inner"
    git -C "$tmp/outer" init -q && echo /inner/ >"$tmp/outer/.gitignore"
    (cd "$repo" && tar --exclude='./build*' --exclude='./obj-*' --exclude=./.git -cf - .) | tar -C "$tmp/outer/inner" -xf -
    (cd "$tmp" && PATH="$tmp/bin:$PATH" "$tmp/outer/inner/tools/build-deb" nested 1) >"$tmp/out" 2>"$tmp/err" </dev/null ||
        fail "a tree inside another checkout: the build failed: $(tail -n 3 "$tmp/err")"
    [ -f "$tmp/nested/src/debian/control" ] || fail "a tree inside another checkout: its copy in src/ holds no debian/control"
fi

finish "build-deb test"
