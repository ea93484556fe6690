#!/usr/bin/env bash
# Builds and runs the fetch benchmark of the Broadbase ODBC driver against Debian's SQLite ODBC
# driver, and prints both times and their ratio.
#   bench/broadbase/run.sh [ROWS] [RUNS]      (defaults: 200000 rows, best of 5 runs)
# QVYX_BUILD names the build folder (default: build at the checkout's root).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${QVYX_BUILD:-$root/build}
if [[ ! -f "$build/build.ninja" && ! -f "$build/Makefile" ]]; then
  "$root/scripts/build"
fi
cmake --build "$build" --target broadbase-fetch-bench
exec "$build/bin/broadbase-fetch-bench" "$@"
