#!/usr/bin/env bash
# Builds and runs the fetch benchmark of the Broadbase ODBC driver against Debian's SQLite ODBC
# driver, and prints both times and their ratio.
#   bench/broadbase/run.sh [ROWS] [RUNS]      (defaults: 200000 rows, best of 5 runs)
# QVYX_BUILD names a build folder that already holds the benchmark (configured with QVYX_BENCH=ON);
# without it the benchmark gets a build of its own in build-bench-broadbase.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [[ -n ${QVYX_BUILD:-} ]]; then
  build=$QVYX_BUILD
else
  build=$root/build-bench-broadbase
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVYX_BENCH=ON \
    -DQVYX_COMPONENTS="platform/broadbase" >/dev/null
fi
cmake --build "$build" --target broadbase-fetch-bench -j4 >/dev/null
exec "$build/bin/broadbase-fetch-bench" "$@"
