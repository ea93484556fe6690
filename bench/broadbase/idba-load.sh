#!/usr/bin/env bash
# Runs a load script of single-row INSERTs, and a script of single-row SELECTs, through idba and
# through the sqlite3 shell on a database with the engine's settings (write-ahead log, synchronous
# NORMAL, autocommit per statement) and the same table as the engine stores it, and prints both
# times and their ratio. idba's logon is measured apart and taken off.
#   bench/broadbase/idba-load.sh [STATEMENTS] [RUNS]      (defaults: 10000 statements, best of 5 runs)
# QVYX_BUILD names a build folder that already holds idba and bbadmin; without it they get a build of
# their own in build-bench-idba.
set -euo pipefail
statements=${1:-10000}
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../build-bench.sh"
idba=$(bench_build idba "platform/host;platform/broadbase" "${QVYX_BUILD:-}" --target bbadmin)
bin=$(dirname "$idba")
command -v sqlite3 >/dev/null || { echo "the sqlite3 shell is needed (apt-get install sqlite3)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
host=$(hostname)
password=bench-only
table="ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), AMOUNT DECIMAL(12,2), DAY DATE"

"$bin/bbadmin" create-server "$work/server" >/dev/null
"$bin/bbadmin" create-schema "$work/server" LOAD >/dev/null
# The user's password hash is of the least cost (as the test servers make it), so that the logon
# hardly counts; a hash of the interactive cost takes a varying 0.2 to 0.5 s of its own.
printf '%s\n' "$password" | "$bin/bbadmin" add-user "$work/server" BENCH --password-stdin --password-cost minimal

# the load: a table, its rows one statement each; then one-row queries
printf 'CREATE TABLE LOAD.T (%s);\n' "$table" >"$work/create.sql"
awk -v n="$statements" 'BEGIN { for (i = 1; i <= n; i++)
  printf "INSERT INTO LOAD.T VALUES (%d, '\''name %d'\'', %d.25, '\''2024-01-%02d'\'');\n", i, i, i, i % 28 + 1 }' \
  >"$work/insert.sql"
awk -v n="$statements" 'BEGIN { for (i = 1; i <= n; i++)
  printf "SELECT NAME FROM LOAD.T WHERE ID = %d;\n", i }' >"$work/select.sql"
: >"$work/empty.sql"

run_idba() {
  printf '%s' "$password" | BROADBASE="$work/server" "$bin/idba" server="$host" user=BENCH file="$1" >"$work/out.txt" ||
    { echo "idba failed on $1:" >&2; grep -m3 Broadbase "$work/out.txt" >&2; exit 1; }
}
run_idba "$work/create.sql"

# the sqlite3 shell on a database with the engine's settings and the table as the engine stores it
sqlite3 "$work/shell.sqlite" "PRAGMA journal_mode = WAL;" >/dev/null
# (less what needs the server's own functions: the checks of dates, the order of exact numbers, and
# what keeps exact numbers in their form)
sqlite3 "$work/server/broadbase.sqlite" "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'LOAD.T'" |
  sed -E 's/ COLLATE BBDECIMAL//; s/ CHECK \(bb_datetime\([^)]*\)\)//;
          s/ CONSTRAINT "BBEXACT:[^"]*" CHECK \([A-Z_]+ IS bb_decimal\([^)]*\) COLLATE BINARY\)//' |
  sqlite3 "$work/shell.sqlite"
sed 's/LOAD\.T/"LOAD.T"/' "$work/insert.sql" >"$work/shell-insert.sql"
sed 's/LOAD\.T/"LOAD.T"/' "$work/select.sql" >"$work/shell-select.sql"
run_shell() {
  sqlite3 -bail -cmd "PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON;" "$work/shell.sqlite" <"$1" >/dev/null ||
    { echo "the sqlite3 shell failed on $1" >&2; exit 1; }
}

# best of the runs, in seconds of processor time (user and system: other work on the computer
# hardly changes them): best COMMAND SCRIPT BEFORE (BEFORE runs ahead of each timed run)
best() {
  local best=
  for ((r = 0; r < runs; r++)); do
    "$3"
    /usr/bin/time -o "$work/time.txt" -f '%U %S' bash -c "$(declare -f "$1"); $(declare -p work password host bin); $1 '$2'"
    best=$(awk -v b="$best" '{ t = $1 + $2; print (b == "" || t < b) ? t : b }' "$work/time.txt")
  done
  echo "$best"
}
echo "DELETE FROM LOAD.T;" >"$work/delete.sql"
reset_idba() { run_idba "$work/delete.sql"; }
reset_shell() { sqlite3 "$work/shell.sqlite" 'DELETE FROM "LOAD.T";'; }
nothing() { :; }

logon=$(runs=$((runs * 2)) best run_idba "$work/empty.sql" nothing)
idba_insert=$(best run_idba "$work/insert.sql" reset_idba)
shell_insert=$(best run_shell "$work/shell-insert.sql" reset_shell)
reset_idba; run_idba "$work/insert.sql"
reset_shell; run_shell "$work/shell-insert.sql"
idba_select=$(best run_idba "$work/select.sql" nothing)
shell_select=$(best run_shell "$work/shell-select.sql" nothing)

report() {
  awk -v what="$1" -v i="$2" -v l="$logon" -v s="$3" 'BEGIN {
    printf "%-22s idba %.3f s (%.3f s without the logon)   sqlite3 shell %.3f s   ratio %.2f\n", what, i, i - l, s, (i - l) / s }'
}
echo "$statements statements, processor seconds (user + system), best of $runs runs; idba logon $logon s"
report "INSERT, one row each" "$idba_insert" "$shell_insert"
report "SELECT, one row each" "$idba_select" "$shell_select"
