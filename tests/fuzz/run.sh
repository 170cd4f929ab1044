#!/bin/sh
# Runs every fuzz target for SECONDS seconds, one after another, starting
# from the seed corpus kept in tests/fuzz/corpus (new inputs go to a work
# corpus in the build directory, not into the repository). Fails when a
# target finds a crash, a leak, a hang or runs out of memory; the input that
# did it is left in BUILD/fuzz-artifacts/.
# The targets are those named in tests/fuzz/targets.txt, one a line.
#   tests/fuzz/run.sh SECONDS [BUILD]      (BUILD defaults to build-fuzz)
set -u
seconds=${1:-60}
src=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${2:-$src/../../build-fuzz}" && pwd) || exit 2
artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"
failed=""
targets=$(grep -E '^[a-z0-9_]+$' "$src/targets.txt") || { echo "fuzz: no targets in $src/targets.txt" >&2; exit 2; }
for t in $targets; do
  work=$build/fuzz-corpus/$t
  log=$build/fuzz-$t.log
  mkdir -p "$work"
  "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$artifacts/$t-" \
    "$work" "$src/corpus/$t" >"$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ "$status" -eq 0 ]; then
    echo "fuzz $t: ${runs:-?} executions in ${seconds} s, no fault"
  else
    echo "fuzz $t: FAILED (status $status) after ${runs:-?} executions; see $log" >&2
    grep -E "ERROR|SUMMARY|Test unit written" "$log" | head -n 8 >&2
    failed="$failed $t"
  fi
done
[ -z "$failed" ] || { echo "fuzz: faults found in:$failed" >&2; exit 1; }
