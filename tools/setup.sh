#!/bin/sh
# Installs the Debian packages the build needs, or says how to.
#   tools/setup.sh          what the game, its tests and benchmarks need (the
#                           window tests on a private X server need Xvfb)
#   tools/setup.sh clang    that, and the newest clang (the clang preset)
#   tools/setup.sh fuzz     that, clang's libFuzzer runtime and its symbolizer (the fuzz preset)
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
  *) echo "usage: tools/setup.sh [clang|fuzz]" >&2; exit 2 ;;
esac
command -v dpkg-query >/dev/null 2>&1 || {
  echo "setup: not a Debian or Ubuntu system; install a C++20 compiler, CMake 3.25+, libpng, SDL2, GoogleTest and Google Benchmark yourself." >&2
  exit 0
}
missing=""
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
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
