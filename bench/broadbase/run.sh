#!/usr/bin/env bash
# Builds and runs the fetch benchmark of the Broadbase ODBC driver against Debian's SQLite ODBC
# driver, and prints both times and their ratio: bound and SQLGetData reading in C, and pyodbc's
# fetchall; then how much the process grows while 30 sessions of each driver are open, each having
# read the table, and what it still holds after they disconnected. Installs the SQLite ODBC driver
# and pyodbc first when they are missing (as root or through sudo).
#   bench/broadbase/run.sh [ROWS] [RUNS]      (defaults: 200000 rows, best of 5 runs)
# QVYX_BUILD names a build folder that already holds the benchmark (configured with QVYX_BENCH=ON);
# without it the benchmark gets a build of its own in build-bench-broadbase-fetch-bench.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/../../scripts/bootstrap" libsqliteodbc python3-pyodbc
source "$here/../build-bench.sh"
bench=$(bench_build broadbase-fetch-bench "platform/host;platform/broadbase" "${QVYX_BUILD:-}")
exec "$bench" "${1:-200000}" "${2:-5}" /usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so "$here/pyodbc-fetch.py"
