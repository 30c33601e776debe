# Front door: make run | make test | make bench | make sanitize | make fuzz | make install
# Each target installs missing packages, configures and builds into $(BUILD),
# bakes the data into $(BUILD)/data, then does its job.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=

.PHONY: all bootstrap build run test

all: build

bootstrap:
	@tools/bootstrap

$(BUILD)/CMakeCache.txt: | bootstrap
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_ARGS) >/dev/null

build: bootstrap $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/data && ../drevak

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
