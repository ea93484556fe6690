#!/usr/bin/env bash
# Times the comparison program's split of a schema export into one file per object: a generated
# export of 100,000 objects (half tables, a fifth views, the rest scripts), split into a fresh folder.
# Each line of the export is read and converted from Windows-1252, and each object file is converted
# and written, so the time shows what the code page conversion costs per line and per file.
#
# Usage: bench/schemacompare/run.sh [build folder]
#   Without a folder the benchmark gets a build of its own in build-bench-SplitBench. A folder given is
#   only built, not configured: it must already hold the SplitBench target.
#   OBJECTS (default 100000) sets the export's size; RUNS (default 5) how many runs the time is the best of.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
objects=${OBJECTS:-100000}
runs=${RUNS:-5}

source "$here/../build-bench.sh"
bench=$(bench_build SplitBench "platform/host;platform/ado;src/systools/SchemaCompare" "${1:-}")

work=$(mktemp -d "${TMPDIR:-/tmp}/split-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export TMP=$work TEMP=$work QT_QPA_PLATFORM=offscreen

"$bench" generate "$work/export/BENCH" "$objects"
read -r _ files _ best _ cpu < <("$bench" time "$work/export/BENCH" "$runs")
awk -v o="$objects" -v f="$files" -v b="$best" -v c="$cpu" -v r="$runs" -v bytes="$(du -sb "$work/export/BENCH" | cut -f1)" 'BEGIN {
  printf "export: %d objects, %.1f MB; object files written %d\n", o, bytes / 1e6, f
  printf "split, best of %d runs: %.3f s elapsed, %.3f s processor (%.1f us per object)\n", r, b / 1000, c / 1000, c * 1000 / o
}'
if [[ $files != "$objects" ]]; then
  echo "the split wrote $files files for $objects objects" >&2
  exit 1
fi
