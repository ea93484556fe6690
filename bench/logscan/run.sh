#!/usr/bin/env bash
# Times the import log viewer on a generated import log of 2,000,000 lines (about 200 MB, one line
# in a hundred an error line, runs of binary-dump lines): the scan alone, and the scan with the list
# filled and drawn, each against `grep -c -F` for the two built-in error texts on the same file.
# Goals: the scan within 1.5 times grep's time, scan and fill within 3 times.
#
# Usage: bench/logscan/run.sh [build folder]
#   Without a folder the benchmark gets a build of its own in build-bench-LogScanBench. A folder given is
#   only built, not configured: it must already hold the LogScanBench target.
#   RUNS (default 5) sets how many runs each time is the best of.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
runs=${RUNS:-5}

source "$here/../build-bench.sh"
bench=$(bench_build LogScanBench "platform/host;setup/InstallTools/ImportLogScan" "${1:-}")

work=$(mktemp -d "${TMPDIR:-/tmp}/logscan-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
log=$work/import.log

echo "generating $log"
"$bench" generate "$log"

# grep's output goes to a variable: with its output on /dev/null grep stops at the first match.
grep_count=$(grep -c -F -e 'ODBC error' -e SQLException "$log")  # also brings the file into the cache
grep_best=
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  grep_count=$(grep -c -F -e 'ODBC error' -e SQLException "$log")
  end=$(date +%s%N)
  elapsed=$(awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }')
  if [[ -z $grep_best ]] || awk -v a="$elapsed" -v b="$grep_best" 'BEGIN { exit !(a < b) }'; then
    grep_best=$elapsed
  fi
done

read -r _ rows _ errors _ scan _ fill < <(QT_QPA_PLATFORM=offscreen "$bench" time "$log" "$runs" 2>/dev/null)

awk -v g="$grep_best" -v s="$scan" -v f="$fill" -v rows="$rows" -v errors="$errors" -v gc="$grep_count" \
    -v bytes="$(stat -c %s "$log")" -v runs="$runs" 'BEGIN {
  printf "log: 2000000 lines, %.0f MB; list rows %d; error lines %d (grep counts %d)\n", bytes / 1e6, rows, errors, gc
  printf "best of %d runs:\n", runs
  printf "  grep -c -F        %6.3f s\n", g
  printf "  scan              %6.3f s  %5.2f x grep  (goal 1.5 x)\n", s, s / g
  printf "  scan + list fill  %6.3f s  %5.2f x grep  (goal 3 x)\n", f, f / g
}'
if [[ $errors != "$grep_count" ]]; then
  echo "error line counts differ" >&2
  exit 1
fi
