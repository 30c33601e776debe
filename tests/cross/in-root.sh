#!/bin/sh
# The steps of make test-cross, run inside the cross root (test-cross.sh) with
# the source at /src (read-only): the amd64 build (baker, data, replay tool),
# then for each foreign architecture its cross build, its baker's bytes, its
# tests under qemu-user and the replay scripts, all compared with amd64's.
# Usage: in-root.sh JOBS
# Every path and name below is the script's own, a word without spaces: they
# go unquoted.
# shellcheck disable=SC2086
set -u
jobs=$1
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
    art, level, actors: the baker's and the world's tests; the baker's bytes and every dump are compared below"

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
# arch  GNU triplet  CMake's processor  qemu
for target in "s390x s390x-linux-gnu s390x s390x" "arm64 aarch64-linux-gnu aarch64 aarch64"; do
    set -- $target
    arch=$1 triplet=$2 processor=$3 qemu=/usr/bin/qemu-$4-static
    build=$out/$arch
    started=$(date +%s)
    # The data is baked by the amd64 baker (DREVAK_BAKER, as a cross package
    # build does); the target's own baker is built to compare its bytes.
    step "$arch configure" $out/$arch-configure.log \
        env PKG_CONFIG_LIBDIR=/usr/lib/$triplet/pkgconfig:/usr/share/pkgconfig \
        cmake -S /src -B $build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=$processor \
        -DCMAKE_C_COMPILER=$triplet-gcc -DCMAKE_CXX_COMPILER=$triplet-g++ \
        -DCMAKE_CROSSCOMPILING_EMULATOR=$qemu \
        -DDREVAK_BAKER=$out/amd64/tools/bake/drevak-bake || continue
    step "$arch build" $out/$arch-build.log \
        cmake --build $build -j "$jobs" --target drevak-bake drevak drevak-replay \
        test_sprite test_font test_shell test_e2e || continue
    say "$arch built after $(($(date +%s) - started)) s"

    # The baker's bytes: the same files as amd64's, but for the known ones.
    if step "$arch bake" $out/$arch-bake.log \
        $qemu $build/tools/bake/drevak-bake --out $out/$arch-data --art /src/art --sans $sans --bold $bold; then
        known=""
        # FreeType flattens the glyphs' curves by another method where it has
        # neither SSE2 nor NEON: a few edge pixels of the logo's big letters
        # differ by one step (7 pixels of logo1.bmp).
        [ "$arch" = s390x ] && known="Graphics/game/logo1.bmp"
        differing=$(cd $out/amd64/data && find . -type f ! -name .baked | sort | while read -r f; do
            cmp -s "$f" "$out/$arch-data/$f" || echo "${f#./}"
        done)
        missing=$(cd $out/$arch-data && find . -type f | wc -l)
        expected=$(cd $out/amd64/data && find . -type f ! -name .baked | wc -l)
        unexpected=""
        for f in $differing; do
            [ "$f" = "$known" ] || unexpected="$unexpected $f"
        done
        if [ "$missing" -ne "$expected" ]; then
            fail "$arch baker: $missing files baked, amd64's baker makes $expected"
        elif [ -n "$unexpected" ]; then
            fail "$arch baker: these baked files differ from amd64's:$unexpected"
        elif [ -n "$differing" ]; then
            say "$arch baker: every baked file identical to amd64's but $differing (known: FreeType's curves without SSE2 or NEON)"
        else
            say "$arch baker: every baked file identical to amd64's"
        fi
    fi
    say "$arch baked after $(($(date +%s) - started)) s"

    # The tests that draw and play, under qemu.
    if (cd $build && ctest -j "$jobs" -L '^(sprite|font|shell|e2e)$' --output-on-failure --timeout 900) >$out/$arch-ctest.log 2>&1; then
        say "$arch tests: $(grep -E 'tests passed' $out/$arch-ctest.log)"
    else
        grep -E -A30 '\*\*\*Failed|\*\*\*Timeout|\*\*\*Exception' $out/$arch-ctest.log | head -n 150
        sed -n '/tests passed/,$p' $out/$arch-ctest.log
        fail "$arch tests (whole log in the root at $out/$arch-ctest.log)"
    fi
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
