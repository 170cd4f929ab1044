#!/bin/sh
# The test suite's line and branch coverage, one line a folder of the game's
# code, from the coverage preset's counters (gcov, read by gcovr):
#   tools/coverage.sh [BUILD]      (BUILD: build-coverage)
# Then the functions of ai/, journal/, net/ and platform/keyboard* that no
# test reaches, one a line. The full report is BUILD/coverage.json.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build-coverage}
gcovr --root . --object-directory "$build" \
  --filter '(ai|anim|app|editor|game|journal|mapgen|menu|net|platform|sound)/' \
  --exclude-unreachable-branches --exclude-throw-branches \
  --json "$build/coverage.json" >/dev/null
python3 tools/coverage_summary.py "$build/coverage.json"
