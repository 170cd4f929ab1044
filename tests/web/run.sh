#!/bin/sh
# run.sh: the browser tests (run.js) when this machine can run them; else one
# line saying why, and status 77 (skipped).
#   tests/web/run.sh PAGE_DIR NATIVE_PROGRAM DATA_DIR
#   tests/web/run.sh --check PAGE_DIR   only the line why they would skip
here=$(cd "$(dirname "$0")" && pwd)
check=false
if [ "${1:-}" = --check ]; then check=true; shift; fi
skip() { echo "browser tests skipped: $*"; exit 77; }
command -v node >/dev/null 2>&1 || skip "node is not installed (sh tools/setup.sh browser)"
browser=${DORPLE_CHROMIUM:-}
if [ -z "$browser" ]; then
  for name in chromium chromium-browser; do
    browser=$(command -v "$name" 2>/dev/null) && break
  done
fi
[ -n "$browser" ] || skip "Chromium is not installed (sh tools/setup.sh browser, or set DORPLE_CHROMIUM)"
[ -d "$here/node_modules/puppeteer-core" ] || skip "puppeteer-core is not installed (sh tools/setup.sh browser)"
[ -f "$1/index.html" ] && [ -f "$1/sw.js" ] || skip "no web site in $1 (make web)"
$check && exit 0
DORPLE_CHROMIUM=$browser exec node "$here/run.js" "$@"
