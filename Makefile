# The two commands a player or developer needs: `make play` and `make test`.
# Both install what a fresh Debian or Ubuntu machine lacks, then build in build/.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test setup build bench clean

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

clean:
	rm -rf build build-debug build-asan
