#!/bin/sh
# The browser build links the same sources to the same files (make test-web):
# the served files of SITE (a configured web build) are noted, drevak.js is
# removed so that the game links again, and every served file must come back
# byte for byte, its gzipped copy too. A returning player then has nothing to
# fetch after a rebuild that changed nothing.
#   tests/web/relink.sh SITE
set -u
site=${1:?usage: tests/web/relink.sh SITE}
files="index.html sw.js drevak.js drevak.wasm drevak.data style.css loader.js touch.js gamepad.js
manifest.webmanifest icon.svg icon-192.png icon-512.png"
list() {
    for f in $files; do
        for g in "$f" "$f.gz"; do
            if [ -f "$site/$g" ]; then sha256sum "$site/$g" || return 1; fi
        done
    done
}
before=$(list) || exit 1
rm -f "$site/drevak.js"
cmake --build "$site" >"$site/relink.log" 2>&1 || { cat "$site/relink.log"; exit 1; }
grep -q 'Linking' "$site/relink.log" || { echo "FAIL relink: the game was not linked again"; exit 1; }
after=$(list)
if [ "$before" = "$after" ]; then
    echo "ok   relink: the same $(printf '%s\n' "$before" | wc -l) files, byte for byte"
else
    echo "FAIL relink: the files differ after linking the same sources again:"
    printf '%s\n' "$before" >"$site/relink.before"
    printf '%s\n' "$after" | diff "$site/relink.before" - | sed -n 's/^> //p'
    exit 1
fi
