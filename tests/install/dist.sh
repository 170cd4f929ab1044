#!/bin/sh
# The source release on its own: make dist's tarball unpacked in an empty
# folder, away from the repository, builds and passes make test there.
#   tests/install/dist.sh [JOBS]
set -eu
cd "$(dirname "$0")/../.."
jobs=${1:-$(nproc)}
make dist
tarball=$(ls -t dorplewander-*.tar.gz | head -n 1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar -xzf "$tarball" -C "$work"
src="$work/${tarball%.tar.gz}"
[ -f "$src/CMakeLists.txt" ] || { echo "dist.sh: $tarball holds no ${tarball%.tar.gz}/CMakeLists.txt" >&2; exit 1; }
[ ! -e "$src/.git" ] || { echo "dist.sh: the tarball holds .git" >&2; exit 1; }
make -C "$src" test JOBS="$jobs"
rm -f "$tarball"
echo "dist.sh: $tarball builds and passes make test on its own"
