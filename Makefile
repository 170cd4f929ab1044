# The two commands a player or developer needs: `make play` and `make test`.
# Both install what a fresh Debian or Ubuntu machine lacks, then build in build/.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test setup build bench fuzz randplay clean web web-build

play: build
	./build/dorplewander $(ARGS)

# With Emscripten there, the web page is built too and the browser tests run
# (when Chromium and puppeteer-core are there: tools/setup.sh browser).
test: build
	@if command -v emcc >/dev/null 2>&1; then $(MAKE) --no-print-directory web-build; \
	else echo "web build skipped: Emscripten is not installed (sh tools/setup.sh web)"; fi
	@sh tests/web/run.sh --check build-web || true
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

# The web page in build-web/ (serve it: python3 -m http.server -d build-web).
# Its data comes from the native build's asset tool.
web:
	@sh tools/setup.sh web
	@$(MAKE) --no-print-directory web-build

web-build:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target gamedata
	cmake --preset web >/dev/null
	cmake --build --preset web -j $(JOBS)

clean:
	rm -rf build build-debug build-asan build-fuzz build-web
