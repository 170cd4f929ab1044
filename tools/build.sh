#!/bin/sh
# Configures and builds one preset quietly for the Makefile: one line per
# stage, then only what needs reading. The configure output is kept in
# BUILD/configure.log and shown in full when configuring fails or warns (an
# optional part such as SDL2 missing says there why the game has no window);
# the build shows the compiler's warnings and errors, not its progress.
#   tools/build.sh PRESET JOBS [TARGET...]      (no target: everything)
set -eu
preset=$1 jobs=$2
shift 2
cd "$(dirname "$0")/.."
log=$(mktemp)
trap 'rm -f "$log"' EXIT
echo "configure: the $preset preset"
if ! cmake --preset "$preset" >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
dir=$(sed -n 's/^-- Build files have been written to: //p' "$log" | tail -n 1)
cp "$log" "${dir:-.}/configure.log"
grep -q '^CMake Warning' "$log" && cat "$log"
if [ $# -eq 0 ]; then
  echo "build: everything in ${dir#"$PWD"/}/"
  set -- all
else
  echo "build: $* in ${dir#"$PWD"/}/"
fi
targets=""
for t in "$@"; do targets="$targets --target $t"; done
# Progress lines go to stdout, the compiler's messages to stderr.
# shellcheck disable=SC2086
cmake --build --preset "$preset" -j "$jobs" $targets >"${dir:-.}/build.log"
