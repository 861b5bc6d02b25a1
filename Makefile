# Thin wrapper around CMake; see README.md.
BUILD ?= build
JOBS ?= $(shell nproc)
RUN_DIR ?= $(BUILD)/run

.PHONY: all build run test bench clean

all: build

build:
	cmake -S . -B $(BUILD) -G Ninja >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# The program runs in $(RUN_DIR), which holds copies of the help files (so F7 is
# offered) and collects the patches and parameter files made there.
run: build
	mkdir -p $(RUN_DIR)
	cp data/sonoflet.txt data/sonoflet.eng $(RUN_DIR)/
	cd $(RUN_DIR) && $(abspath $(BUILD))/src/sonoflet $(ARGS)

test:
	tools/test-all

bench:
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSONOFLET_BENCH=ON -DSONOFLET_TESTS=OFF >/dev/null
	cmake --build build-bench -j $(JOBS)
	bench/run

clean:
	rm -rf $(BUILD) build-asan build-bench
