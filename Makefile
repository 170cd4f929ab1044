# The two commands a player or developer needs: `make play` and `make test`.
# Both install what a fresh Debian or Ubuntu machine lacks, then build in build/.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test setup build bench fuzz randplay clean

play: build
	./build/dorplewander $(ARGS)

test: build
	ctest --preset release

build: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

setup:
	@sh tools/setup.sh

bench: build
	cmake --build --preset release --target bench

# Every fuzz target for SECONDS seconds each (clang, libFuzzer, sanitizers).
SECONDS ?= 60
fuzz:
	@sh tools/setup.sh fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	sh tests/fuzz/run.sh $(SECONDS) build-fuzz

# GAMES random games under the sanitizers (see tools/randplay).
GAMES ?= 200
randplay: setup
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS) --target randplay dorplewander gamedata
	./build-asan/tools/randplay/randplay --games $(GAMES) --jobs $(JOBS)

clean:
	rm -rf build build-debug build-asan build-fuzz
