# Thin wrapper around CMake; see README.md.
BUILD ?= build
JOBS ?= $(shell nproc)
# Where `make run` and `make run-program` make their patches: outside the build tree, so
# that `make clean` never takes them.
RUN_DIR ?= $(CURDIR)/patches
# The programs are installed here for `make run`, and find their help files and their
# window module beside them, as an installed copy does.
STAGE = $(abspath $(BUILD))/stage

.PHONY: all build stage run run-program test bench clean

all: build

build:
	cmake -S . -B $(BUILD) -G Ninja >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

stage: build
	cmake --install $(BUILD) --prefix "$(STAGE)" >/dev/null

# The session: sonoflet in a loop, and the scale after each F5. ARGS go to the session.
run: stage
	mkdir -p "$(RUN_DIR)"
	cd "$(RUN_DIR)" && "$(STAGE)/bin/sonoflet-session" $(ARGS)

# The program alone. ARGS go to the program. Its status 9 (Escape in the main menu) is
# an ordinary end, not a failure of make.
run-program: stage
	mkdir -p "$(RUN_DIR)"
	cd "$(RUN_DIR)" && "$(STAGE)/bin/sonoflet" $(ARGS) || [ $$? -eq 9 ]

test:
	tools/test-all

bench:
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSONOFLET_BENCH=ON -DSONOFLET_TESTS=OFF >/dev/null
	cmake --build build-bench -j $(JOBS)
	bench/run

# Build output only. An earlier `make run` made its patches in $(BUILD)/run: those are
# not thrown away with the build.
clean:
	@if [ -d "$(BUILD)/run" ]; then \
	  echo "make clean: $(BUILD)/run holds patches of an earlier make run; move them (to $(RUN_DIR), say) and run make clean again" >&2; \
	  exit 1; \
	fi
	rm -rf $(BUILD) build-asan build-bench build-fuzz
