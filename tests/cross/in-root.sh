#!/bin/sh
# The steps of make test-cross, run inside the cross root (test-cross.sh) with
# the source at /src (read-only): the amd64 build (baker, data, replay tool),
# then for each foreign architecture its cross build, its baker's bytes, its
# tests under qemu-user and the replay scripts, all compared with amd64's.
# Usage: in-root.sh JOBS ARCH...   (Debian's architecture names)
# Every path and name below is the script's own, a word without spaces: they
# go unquoted.
# shellcheck disable=SC2086
set -u
jobs=$1
shift
archs=$*
out=/cross
failures=0
say() { echo "test-cross: $*"; }
fail() {
    echo "test-cross: FAIL: $*"
    failures=$((failures + 1))
}
# step NAME LOG COMMAND...: runs a step with its output in LOG, shown when it fails.
step() {
    name=$1
    log=$2
    shift 2
    if "$@" >"$log" 2>&1; then
        return 0
    fi
    tail -n 60 "$log"
    fail "$name (log above, whole in the root at $log)"
    return 1
}
mkdir -p "$out"
sans=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
bold=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

# Under qemu-user only the tests that draw and play run (labels sprite, font,
# shell, e2e): the others test the machine's limits and the installed game's
# process, which qemu-user does not host as the kernel does.
left_out="
    baddata: ReplayMemory.ALargeScriptUnderAMemoryLimitNeverAborts sets RLIMIT_AS, which qemu-user
      ignores (and these tests start the programs themselves, not through the emulator)
    install, package: the checks find the game by /proc/PID/exe, which names qemu there
    xvfb: needs a real X server and window manager, not in the cross root
    art (but art_bake_repeats), level, actors: the baker's and the world's tests; the baker's bytes
      and every dump are compared below"

# --- amd64: the reference -----------------------------------------------------
started=$(date +%s)
step "amd64 configure" $out/amd64-configure.log \
    cmake -S /src -B $out/amd64 -DCMAKE_BUILD_TYPE=RelWithDebInfo || exit 1
step "amd64 build" $out/amd64-build.log \
    cmake --build $out/amd64 -j "$jobs" --target data drevak-replay || exit 1
step "amd64 replays" $out/amd64-replays.log \
    sh /src/tests/cross/play-replays.sh $out/amd64/drevak-replay $out/amd64/data /src/tests/replays \
    $out/amd64-replays || exit 1
say "amd64 built, baked and played after $(($(date +%s) - started)) s"

# --- Each foreign architecture -------------------------------------------------
# The baked files an architecture's baker may make otherwise, with the reason.
known_table=/src/tests/cross/known-differences.txt
# qemu-user's name for a GNU processor, where the two differ.
qemu_cpu() {
    case $1 in
        i?86) echo i386 ;;
        powerpc64le) echo ppc64le ;;
        *) echo "$1" ;;
    esac
}
# The C library's calls that have a 64-bit twin (stat64, readdir64, ...): a
# 32-bit build with large files calls only the twins.
plain_file_calls="open openat creat fopen freopen tmpfile readdir readdir_r scandir alphasort
    stat fstat lstat fstatat __xstat __fxstat __lxstat __fxstatat statfs fstatfs statvfs fstatvfs
    lseek ftruncate truncate fseeko ftello fgetpos fsetpos mmap pread pwrite preadv pwritev
    posix_fadvise posix_fallocate sendfile lockf fcntl getrlimit setrlimit glob globfree ftw nftw"
for arch in $archs; do
    # Debian's names for the architecture: its GNU triplet (the compilers'
    # prefix) and its multiarch folder (the libraries and their .pc files),
    # which differ on i386 (i686-linux-gnu, i386-linux-gnu).
    triplet=$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null)
    multiarch=$(dpkg-architecture -a "$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
    processor=$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_CPU 2>/dev/null)
    bits=$(dpkg-architecture -a "$arch" -qDEB_HOST_ARCH_BITS 2>/dev/null)
    if [ -z "$triplet" ] || [ -z "$multiarch" ] || [ -z "$processor" ]; then
        fail "$arch: dpkg-architecture does not know it"
        continue
    fi
    qemu=/usr/bin/qemu-$(qemu_cpu "$processor")-static
    build=$out/$arch
    started=$(date +%s)
    # The data is baked by the amd64 baker (DREVAK_BAKER, as a cross package
    # build does); the target's own baker is built to compare its bytes.
    step "$arch configure" $out/$arch-configure.log \
        env PKG_CONFIG_LIBDIR=/usr/lib/$multiarch/pkgconfig:/usr/share/pkgconfig \
        cmake -S /src -B $build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=$processor \
        -DCMAKE_C_COMPILER=$triplet-gcc -DCMAKE_CXX_COMPILER=$triplet-g++ \
        -DCMAKE_CROSSCOMPILING_EMULATOR=$qemu \
        -DDREVAK_BAKER=$out/amd64/tools/bake/drevak-bake || continue
    step "$arch build" $out/$arch-build.log \
        cmake --build $build -j "$jobs" --target drevak-bake drevak drevak-replay \
        test_sprite test_font test_shell test_e2e drevak-first-flip || continue
    say "$arch built after $(($(date +%s) - started)) s"

    # Large files: on a 32-bit architecture every object compiled for the
    # game, its tools and its tests calls only the 64-bit twins (a plain
    # readdir fails with EOVERFLOW on a file system with 64-bit inode numbers),
    # and the start-up timer's preloaded library wraps both open and open64.
    # (GoogleTest's own library, linked into the tests, is Debian's.)
    if [ "$bits" = 32 ]; then
        calls=$(find $build -name '*.o' ! -path '*/CMakeScratch/*' ! -path '*/CMakeTmp/*' -exec $triplet-nm -A --undefined-only {} + |
            awk '{ sub(/:$/, "", $1); sub(/.*\//, "", $1); sub(/@.*/, "", $NF); print $1, $NF }')
        plain=$(echo "$calls" | awk -v list="$plain_file_calls" \
            'BEGIN { n = split(list, l); for (i = 1; i <= n; i++) p[l[i]] = 1 } p[$2] { print $1 ":" $2 }' | sort -u)
        twins=$(echo "$calls" | awk -v list="$plain_file_calls" \
            'BEGIN { n = split(list, l); for (i = 1; i <= n; i++) p[l[i] "64"] = 1 } p[$2] { print $2 }' | sort -u)
        wrapped=$($triplet-nm -D --defined-only $build/bench/libdrevak-first-flip.so |
            awk '$3 == "open" || $3 == "open64" { print $3 }' | sort | tr '\n' ' ')
        if [ -n "$plain" ]; then
            fail "$arch large files: calls with 32-bit offsets:" $plain
        elif ! echo "$twins" | grep -qx readdir64; then
            fail "$arch large files: no object calls readdir64 (64-bit calls:" $twins ")"
        elif [ "$wrapped" != "open open64 " ]; then
            fail "$arch large files: libdrevak-first-flip wraps '$wrapped', not open and open64"
        else
            say "$arch large files: every object calls only the 64-bit twins:" $twins
        fi
    fi

    # The baker's bytes: the same files as amd64's, but for the known ones.
    if step "$arch bake" $out/$arch-bake.log \
        $qemu $build/tools/bake/drevak-bake --out $out/$arch-data --art /src/art --sans $sans --bold $bold; then
        known=$(awk -v arch=$arch '$1 == arch { print $2 }' $known_table)
        differing=$(cd $out/amd64/data && find . -type f ! -name .baked | sort | while read -r f; do
            cmp -s "$f" "$out/$arch-data/$f" || echo "${f#./}"
        done)
        missing=$(cd $out/$arch-data && find . -type f | wc -l)
        expected=$(cd $out/amd64/data && find . -type f ! -name .baked | wc -l)
        unexpected=""
        for f in $differing; do
            echo "$known" | grep -qxF "$f" || unexpected="$unexpected $f"
        done
        if [ "$missing" -ne "$expected" ]; then
            fail "$arch baker: $missing files baked, amd64's baker makes $expected"
        elif [ -n "$unexpected" ]; then
            fail "$arch baker: these baked files differ from amd64's:$unexpected"
        elif [ -n "$differing" ]; then
            for f in $differing; do
                say "$arch baker: $f differs from amd64's (known: $(awk -v arch=$arch -v f=$f '$1 == arch && $2 == f { $1 = $2 = ""; sub(/^ +/, ""); print }' $known_table))"
            done
            say "$arch baker: every other baked file identical to amd64's"
        else
            say "$arch baker: every baked file identical to amd64's"
        fi
    fi
    say "$arch baked after $(($(date +%s) - started)) s"

    # The tests that draw and play, under qemu.
    if (cd $build && ctest -j "$jobs" -L '^(sprite|font|shell|e2e)$' --output-on-failure --timeout 900) >$out/$arch-ctest.log 2>&1; then
        say "$arch tests: $(grep -E 'tests passed' $out/$arch-ctest.log); skipped: $(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' $out/$arch-ctest.log | tr '\n' ' ')"
    else
        grep -E -A30 '\*\*\*Failed|\*\*\*Timeout|\*\*\*Exception' $out/$arch-ctest.log | head -n 150
        sed -n '/tests passed/,$p' $out/$arch-ctest.log
        fail "$arch tests (whole log in the root at $out/$arch-ctest.log)"
    fi
    # The build's data baked again by the baker that baked it (amd64's).
    step "$arch art_bake_repeats" $out/$arch-bake-repeats.log \
        ctest --test-dir $build -R '^art_bake_repeats$' --no-tests=error --output-on-failure -V &&
        say "$arch art_bake_repeats: $(grep -E 'files baked twice' $out/$arch-bake-repeats.log | sed 's/.*-- //' | head -n 1)"
    say "$arch tested after $(($(date +%s) - started)) s"

    # The replay scripts: shots and dumps as amd64's, on amd64's data.
    if step "$arch replays" $out/$arch-replays.log \
        sh /src/tests/cross/play-replays.sh --emulator $qemu $build/drevak-replay $out/amd64/data \
        /src/tests/replays $out/$arch-replays; then
        if diff -r $out/amd64-replays $out/$arch-replays >$out/$arch-replays-diff.txt 2>&1; then
            say "$arch replays: every shot, dump and status identical to amd64's"
        else
            head -n 40 $out/$arch-replays-diff.txt
            fail "$arch replays differ from amd64's (above)"
        fi
    fi
    # The golden runs: every script's dumps and shots as stored in tests/golden/.
    step "$arch golden runs" $out/$arch-golden.log sh /src/tests/golden/compare.sh --emulator $qemu \
        $build/drevak-replay $out/amd64/data $out/$arch-golden && say "$arch golden runs: all as stored"
    say "$arch done after $(($(date +%s) - started)) s"
done

say "left out under qemu-user:$left_out"
if [ "$failures" -ne 0 ]; then
    say "$failures step(s) failed"
    exit 1
fi
say "all passed"
