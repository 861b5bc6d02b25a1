# Thin wrapper around CMake; see README.md.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all build run test bench clean

all: build

build:
	cmake -S . -B $(BUILD) -G Ninja >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/sonoflet $(ARGS)

test:
	tools/test-all

bench:
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSONOFLET_BENCH=ON -DSONOFLET_TESTS=OFF >/dev/null
	cmake --build build-bench -j $(JOBS)
	bench/run

clean:
	rm -rf $(BUILD) build-asan build-bench
