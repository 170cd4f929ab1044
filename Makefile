# The two commands a player or developer needs: `make play` and `make test`.
# Both install what a fresh Debian or Ubuntu machine lacks, then build in build/
# (the release preset: warnings shown, not fatal, so a newer compiler still
# builds the game). Developers and CI add PRESET=dev: the same build with
# warnings as errors.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PRESET ?= release

.PHONY: play test setup bench fuzz randplay coverage clean web web-build install deb dist

# The game and its data only. ARGS is split into words at blanks outside
# quotes and outside <...> key-script tokens; nothing else in it is special
# to make or the shell (see tools/play.sh).
play: setup
	@sh tools/build.sh $(PRESET) $(JOBS) dorplewander
	@sh tools/play.sh ./build/dorplewander '$(subst ','\'',$(value ARGS))'

# With Emscripten there, the web page is built too and the browser tests run
# (when Chromium and puppeteer-core are there: tools/setup.sh browser).
test: setup
	@sh tools/build.sh $(PRESET) $(JOBS)
	@if command -v emcc >/dev/null 2>&1; then $(MAKE) --no-print-directory web-build; \
	else echo "web build skipped: Emscripten is not installed (sh tools/setup.sh web)"; fi
	@sh tests/web/run.sh --check build-web/site || true
	ctest --preset $(PRESET) -j $(JOBS)

setup:
	@sh tools/setup.sh

bench: setup
	@sh tools/build.sh $(PRESET) $(JOBS) dorple_bench
	cmake --build --preset $(PRESET) --target bench

# Every fuzz target for SECONDS seconds each (clang, libFuzzer, sanitizers).
SECONDS ?= 60
fuzz:
	@sh tools/setup.sh fuzz
	@sh tools/build.sh fuzz $(JOBS) fuzzers fuzz_corpus
	sh tests/fuzz/run.sh $(SECONDS) build-fuzz

# GAMES random games under the sanitizers (see tools/randplay).
GAMES ?= 200
randplay: setup
	@sh tools/build.sh asan $(JOBS) randplay dorplewander gamedata
	./build-asan/tools/randplay/randplay --games $(GAMES) --jobs $(JOBS)

# The test suite's coverage by folder (gcov and gcovr), in build-coverage/.
coverage:
	@sh tools/setup.sh coverage
	@sh tools/build.sh coverage $(JOBS)
	ctest --preset coverage -j $(JOBS)
	sh tools/coverage.sh build-coverage

# The web page: the folder to publish in build-web/site/ (on this machine:
# python3 -m http.server -b 127.0.0.1 -d build-web/site).
# Its data comes from the native build's asset tool.
web:
	@sh tools/setup.sh web
	@$(MAKE) --no-print-directory web-build

web-build:
	@sh tools/build.sh $(PRESET) $(JOBS) gamedata
	@sh tools/build.sh web $(JOBS)

# Installing: the game into PREFIX (make install PREFIX=~/.local, or as root
# the default /usr/local); a Debian package in build/ (make deb, then
# sudo apt install ./build-deb/dorplewander_*.deb); a source tarball of the
# tracked files (make dist: dorplewander-VERSION.tar.gz).
PREFIX ?= /usr/local
VERSION := $(shell sed -n '/^project/s/.* VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)

install: setup
	@sh tools/build.sh $(PRESET) $(JOBS) dorplewander gamedata packaging
	cmake --install build --prefix '$(PREFIX)'

deb:
	@sh tools/setup.sh package
	@sh tools/build.sh deb $(JOBS) dorplewander gamedata packaging
	cd build-deb && cpack -G DEB

dist:
	git archive --format=tar.gz --prefix=dorplewander-$(VERSION)/ -o dorplewander-$(VERSION).tar.gz HEAD
	@echo "dorplewander-$(VERSION).tar.gz: the tracked files of $$(git rev-parse --short HEAD)"

clean:
	rm -rf build build-deb build-debug build-asan build-clang build-fuzz build-web build-coverage
