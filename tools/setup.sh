#!/bin/sh
# Installs the Debian packages the build needs, or says how to.
#   tools/setup.sh          what the game, its tests and benchmarks need (the
#                           window tests on a private X server need Xvfb)
#   tools/setup.sh clang    that, and the newest clang (the clang preset)
#   tools/setup.sh fuzz     that, clang's libFuzzer runtime and its symbolizer (the fuzz preset)
#   tools/setup.sh web      that, and Emscripten for the web page (make web)
#   tools/setup.sh coverage that, and gcovr (the coverage preset, make coverage)
#   tools/setup.sh package  that, and what the manual page, the Debian package
#                           and their checks need (make deb, the install tests)
#   tools/setup.sh browser  that, and Chromium and puppeteer-core (npm, into
#                           tests/web/node_modules) for the browser tests
# The clang version is the one CMakePresets.json names (clang++-N).
set -eu
pkgs="g++ cmake make pkg-config libpng-dev libsdl2-dev libx11-dev libenet-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb"
clang_version() {
  v=$(sed -n 's/.*"CMAKE_CXX_COMPILER": *"clang++-\([0-9][0-9]*\)".*/\1/p' \
    "$(dirname "$0")/../CMakePresets.json" | head -n 1)
  [ -n "$v" ] || { echo "setup: no clang++-N in CMakePresets.json" >&2; exit 2; }
  echo "$v"
}
case "${1:-}" in
  "") ;;
  clang) pkgs="$pkgs clang-$(clang_version)" ;;
  fuzz) v=$(clang_version); pkgs="$pkgs clang-$v libclang-rt-$v-dev llvm-$v" ;;
  # node-acorn: Emscripten's optimizer needs it (found through NODE_PATH).
  web) pkgs="$pkgs emscripten node-acorn" ;;
  coverage) pkgs="$pkgs gcovr" ;;
  package) pkgs="$pkgs help2man dpkg-dev file lintian desktop-file-utils appstream man-db" ;;
  browser)
    pkgs="$pkgs chromium"
    command -v npm >/dev/null 2>&1 || pkgs="$pkgs npm"
    ;;
  *) echo "usage: tools/setup.sh [clang|fuzz|web|browser|coverage|package]" >&2; exit 2 ;;
esac
command -v dpkg-query >/dev/null 2>&1 || {
  echo "setup: not a Debian or Ubuntu system; install a C++20 compiler, CMake 3.25+, libpng, SDL2, GoogleTest and Google Benchmark yourself." >&2
  exit 0
}
missing=""
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "setup: installing$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends $missing
  else
    echo "setup: these packages are missing. Install them with:" >&2
    echo "  sudo apt-get install -y$missing" >&2
    exit 1
  fi
fi
# The browser tests' one npm package, at the version the lockfile names;
# puppeteer-core downloads no browser (the tests use the system's Chromium).
if [ "${1:-}" = browser ]; then
  web=$(cd "$(dirname "$0")/../tests/web" && pwd)
  stamp="$web/node_modules/.installed-lock.json"  # the lockfile it was installed from
  if ! cmp -s "$web/package-lock.json" "$stamp" 2>/dev/null; then
    echo "setup: installing puppeteer-core into tests/web/node_modules"
    (cd "$web" && npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json "$stamp")
  fi
fi
