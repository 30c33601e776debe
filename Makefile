# Front door: make run | make test | make bench | make sanitize | make fuzz | make install | make deb
# make run and make install build only the game, its data and the install rules
# into $(PLAY_BUILD) (CMake's BUILD_TESTING off), needing only the play packages.
# make test and the other developer targets install every package and build
# everything into their own folders, $(BUILD) for make test.
BUILD ?= build
PLAY_BUILD ?= build-play
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=

# CMake's own make calls say nothing about the folders they change into.
MAKEFLAGS += --no-print-directory

.PHONY: all bootstrap bootstrap-play build play-build run test

all: build

# Every package (the developer targets) / only what building and playing needs.
bootstrap:
	@tools/bootstrap test

bootstrap-play:
	@tools/bootstrap play

$(BUILD)/CMakeCache.txt: | bootstrap
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS) >/dev/null

build: bootstrap $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) -j $(JOBS)

# The play build shows each compile step; with nothing to do it prints nothing
# (no "Built target" line per target).
$(PLAY_BUILD)/CMakeCache.txt: | bootstrap-play
	@echo "Configuring the game's build in $(PLAY_BUILD)/"
	@cmake -S . -B $(PLAY_BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DBUILD_TESTING=OFF \
		-DCMAKE_TARGET_MESSAGES=OFF $(CMAKE_ARGS) >/dev/null

play-build: bootstrap-play $(PLAY_BUILD)/CMakeCache.txt
	@cmake --build $(PLAY_BUILD) -j $(JOBS)

run: play-build
	@cd $(PLAY_BUILD)/data && $(abspath $(PLAY_BUILD))/drevak

# The package test (label package) makes a whole package build of its own:
# make test-package runs it, make test leaves it out. Every test run says why
# a test was skipped (tests/support/run-ctest.sh); make test ends by naming the
# groups it left out and the command of each.
RUN_CTEST = tests/support/run-ctest.sh
define LEFT_OUT
Left out of make test, each with its own command:
  the Debian package, and sudo make install as a user  make test-package (as root)
  the cross builds for s390x and arm64 under qemu       make test-cross (as root)
  the browser build in headless Chromium                make test-web
  the plain pixel loops of a machine without SSE2       make test-scalar
  every test under AddressSanitizer and UBSan           make sanitize
  the loaders under libFuzzer; a two-hour soak          make fuzz; make soak
  the benchmarks                                        make bench
endef
export LEFT_OUT

test: build
	@$(RUN_CTEST) $(BUILD) --output-on-failure -j $(JOBS) -LE package; status=$$?; \
		echo "$$LEFT_OUT"; exit $$status

# The plain pixel loops (DREVAK_SCALAR: what a machine without SSE2 runs) in
# their own build, with the tests that draw: sprites, fonts, screens, replays.
SCALAR_BUILD ?= build-scalar

.PHONY: test-scalar
test-scalar: bootstrap
	@cmake -S . -B $(SCALAR_BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DDREVAK_SCALAR=ON $(CMAKE_ARGS) >/dev/null
	@cmake --build $(SCALAR_BUILD) -j $(JOBS) --target test_sprite test_font test_shell test_e2e
	@$(RUN_CTEST) $(SCALAR_BUILD) --output-on-failure -j $(JOBS) -L '^(sprite|font|shell|e2e)$$'

# Reliability: the whole suite under AddressSanitizer and UBSan, bounded fuzz
# runs of the loaders (clang and libFuzzer), and a two-hour soak of the game.
SAN_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# Any sanitizer report stops the test that made it and fails the run. Leaks are
# checked in every test on SDL's dummy display, with full stacks so that the one
# SDL leak can be suppressed by name (tests/soak/lsan.supp). The real-display
# test (label xvfb) runs alone afterwards without leak checks: the X11, GL and
# D-Bus libraries leak at exit from modules already unloaded, which no
# suppression can name, and the full-stack unwinder deadlocks inside Mesa's JIT.
# The baker is a build-time tool and is not leak-checked.
SAN_CHECKS = detect_stack_use_after_return=1:check_initialization_order=1:strict_string_checks=1
SAN_ENV = ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:$(SAN_CHECKS) \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/soak/lsan.supp:print_suppressions=0
SAN_XENV = ASAN_OPTIONS=detect_leaks=0:$(SAN_CHECKS) UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: sanitize sanitize-build fuzz soak

sanitize-build: bootstrap
	@cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDREVAK_SANITIZE=ON $(CMAKE_ARGS) >/dev/null
	@ASAN_OPTIONS=detect_leaks=0 cmake --build $(SAN_BUILD) -j $(JOBS)

sanitize: sanitize-build
	@$(SAN_ENV) $(RUN_CTEST) $(SAN_BUILD) --output-on-failure -j $(JOBS) -LE 'xvfb|package'
	@$(SAN_XENV) $(RUN_CTEST) $(SAN_BUILD) --output-on-failure -L xvfb

fuzz: bootstrap
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDREVAK_FUZZ=ON $(CMAKE_ARGS) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	tests/fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Install: PREFIX (default /usr/local) and DESTDIR as usual; the game goes
# under libexec, its data under share/drevak and a launcher into bin. Built
# from the play build, so only the play packages are needed.
# sudo make install builds as the clone's owner, by user and group number
# (a uid without a name, as in a container, too), and only copies as root
# (AS_OWNER), so the play build stays the owner's and their make run goes on
# working; root writes nothing there but CMake's lists of the install, which
# are then given to the owner too.
# The install keeps its record (the files it wrote, the folders it created)
# with itself, in $(INSTALL_RECORD); make uninstall with the same PREFIX and
# DESTDIR takes that back, whatever became of $(PLAY_BUILD) since.
# Paths may hold spaces; a quote, a backslash or a semicolon is refused.
PREFIX ?= /usr/local
CLONE_UID = $(shell stat -c %u .)
CLONE_GID = $(shell stat -c %g .)
AS_OWNER = $(if $(filter-out 0,$(shell id -u)),,$(if $(filter 0,$(CLONE_UID)),,\
	setpriv --reuid=$(CLONE_UID) --regid=$(CLONE_GID) --clear-groups --))
INSTALL_RECORD = $(DESTDIR)$(PREFIX)/share/drevak/install-record
install_paths_ok = $(if $(or $(findstring ',$(PREFIX)$(DESTDIR)),$(findstring \,$(PREFIX)$(DESTDIR)),\
	$(findstring ;,$(PREFIX)$(DESTDIR)),$(findstring ",$(PREFIX)$(DESTDIR))),\
	$(error $@: PREFIX and DESTDIR may hold spaces, but no quote, backslash or semicolon: give other folders))

.PHONY: install uninstall

install: bootstrap-play
	@$(install_paths_ok)[ -f $(PLAY_BUILD)/CMakeCache.txt ] || $(AS_OWNER) $(MAKE) $(PLAY_BUILD)/CMakeCache.txt
	@$(AS_OWNER) cmake -S . -B $(PLAY_BUILD) '-DCMAKE_INSTALL_PREFIX=$(PREFIX)' >/dev/null
	@$(AS_OWNER) cmake --build $(PLAY_BUILD) -j $(JOBS)
	@DESTDIR='$(DESTDIR)' cmake --install $(PLAY_BUILD)
	@$(if $(AS_OWNER),chown --reference=$(PLAY_BUILD) $(PLAY_BUILD)/install_manifest.txt \
		$(PLAY_BUILD)/install_folders.txt,true)
	@cmake '-DRECORD=$(INSTALL_RECORD)' '-DPREFIX=$(PREFIX)' -DMANIFEST=$(PLAY_BUILD)/install_manifest.txt \
		-DCREATED_LIST=$(PLAY_BUILD)/install_folders.txt -DOWN_LIST=$(PLAY_BUILD)/install_own_folders.txt \
		-P dist/record-install.cmake

uninstall:
	@$(install_paths_ok)DESTDIR='$(DESTDIR)' cmake '-DRECORD=$(INSTALL_RECORD)' -P dist/uninstall.cmake

# Every baked picture on one labelled sheet: $(BUILD)/art-sheet.png
.PHONY: art-sheet
art-sheet: build
	@cmake --build $(BUILD) --target art-sheet

# The README's screenshots, made with the replay tool: docs/title.png, docs/play.png
.PHONY: screenshots
screenshots: build
	@cmake --build $(BUILD) --target screenshots

# Two hours of game time with random keys (seed 1), under the sanitizer build.
SOAK_MINUTES ?= 120
SOAK_SEED ?= 1
soak: sanitize-build
	cd $(SAN_BUILD)/data && $(SAN_ENV) ../drevak-soak --seed $(SOAK_SEED) --minutes $(SOAK_MINUTES) \
		--script $(abspath $(SAN_BUILD))/soak-script.txt

# Benchmarks in their own release build (-O2): the frames against the copy
# floor, the world update, text and start-up (table on the console, JSON in
# $(BUILD)/bench.json), then the real game's start-up to its first shown frame
# against an empty SDL program, and the peak memory of all five levels played
# by the replay tool and by the real game; under Xvfb, the title's pace, and
# the start-up and the time from SIGTERM to the exit.
BENCH_BUILD ?= build-bench
BENCH_ARGS ?= --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

.PHONY: bench
bench: bootstrap
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target data drevak drevak-bench sdl-baseline drevak-replay \
		startup-timer drevak-first-flip drevak-scripted-input flipcount
	@mkdir -p $(BUILD)
	$(BENCH_BUILD)/bench/drevak-bench $(BENCH_ARGS) --benchmark_out=$(abspath $(BUILD))/bench.json --benchmark_out_format=json
	bench/startup $(BENCH_BUILD)
	bench/memory $(BENCH_BUILD)
	bench/flips $(BENCH_BUILD)
	bench/display $(BENCH_BUILD)

# Debian packages: built unsigned from a copy of the tree in $(DEB_BUILD)/src
# (never from a build folder of the tree), checked by lintian; the game and its
# data land in $(DEB_BUILD)/, a folder tools/build-deb made itself:
# sudo apt install ./$(DEB_BUILD)/drevak_*.deb ./$(DEB_BUILD)/drevak-data_*.deb
DEB_BUILD ?= build-deb

.PHONY: deb test-package
deb: bootstrap
	@tools/build-deb $(DEB_BUILD) $(JOBS)

test-package: build
	@$(RUN_CTEST) $(BUILD) --output-on-failure -L package

# Other architectures: the game cross-built for s390x (big-endian) and arm64 in
# a cached Debian 12 root, its drawing, font, screen and replay tests run under
# qemu-user, and its baker, shots and dumps compared byte for byte with amd64's
# (tests/cross/test-cross.sh). Needs root, and / a mount point (not a plain
# chroot); otherwise it says so and is skipped.
.PHONY: test-cross
test-cross: bootstrap
	@tests/cross/test-cross.sh $(JOBS); status=$$?; [ $$status -eq 77 ] || exit $$status

# The browser build. make web builds $(WEB_BUILD)/ with emscripten: the page,
# drevak.js, drevak.wasm, drevak.data (the data baked by the native play build)
# and their gzipped copies, all a static web host needs. make web-play serves
# it on 127.0.0.1:$(WEB_PORT) (WEB_PORT=0 takes any free port). make test-web
# plays it in headless Chromium against the native replay tool's frames (from
# make test's build, whose baked data it then uses), with the npm packages of
# tests/web/package-lock.json installed into $(WEB_TEST_BUILD)/.
WEB_BUILD ?= build-web
WEB_TEST_BUILD ?= build-web-test
WEB_DATA_BUILD ?= $(PLAY_BUILD)
WEB_PORT ?= 8026
# emscripten's optimizer needs Debian's acorn, which a node that is not
# Debian's only finds here.
WEB_ENV = NODE_PATH=/usr/share/nodejs

.PHONY: bootstrap-web web web-play test-web

bootstrap-web:
	@tools/bootstrap web

# With nothing changed make web says nothing: the browser build is configured
# only when it is new or its data folder changed (emcmake's own line and
# CMake's go to $(WEB_BUILD)/configure.log, shown when configuring fails), and
# builds without CMake's "Built target" lines.
WEB_DATA_DIR = $(abspath $(WEB_DATA_BUILD))/data

web: bootstrap-web $(WEB_DATA_BUILD)/CMakeCache.txt
	@cmake --build $(WEB_DATA_BUILD) -j $(JOBS) --target data
	@{ grep -qsx 'DREVAK_WEB_DATA:PATH=$(WEB_DATA_DIR)' $(WEB_BUILD)/CMakeCache.txt && \
		grep -qsx 'CMAKE_TARGET_MESSAGES:[A-Z]*=OFF' $(WEB_BUILD)/CMakeCache.txt; } || { \
		mkdir -p $(WEB_BUILD) && \
		$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
			-DCMAKE_TARGET_MESSAGES=OFF -DDREVAK_WEB_DATA=$(WEB_DATA_DIR) \
			>$(WEB_BUILD)/configure.log 2>&1 || { cat $(WEB_BUILD)/configure.log; exit 1; }; }
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

web-play: web
	@node tests/web/serve.js $(WEB_BUILD) $(WEB_PORT)

$(WEB_TEST_BUILD)/npm-ci.stamp: tests/web/package.json tests/web/package-lock.json | bootstrap-web
	@mkdir -p $(WEB_TEST_BUILD)
	@cp tests/web/package.json tests/web/package-lock.json $(WEB_TEST_BUILD)/
	@cd $(WEB_TEST_BUILD) && npm ci --no-audit --no-fund --loglevel=error
	@touch $@

test-web: build $(WEB_TEST_BUILD)/npm-ci.stamp
	@$(MAKE) web WEB_DATA_BUILD=$(BUILD)
	NODE_PATH=$(abspath $(WEB_TEST_BUILD))/node_modules node tests/web/play.js $(WEB_BUILD) $(BUILD)
