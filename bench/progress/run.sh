#!/usr/bin/env bash
# Times the progress lists of the export and processing windows, shown on the offscreen platform:
# 15,625 to 1,000,000 progress lines (doubling each time) given to put_progres_message one after
# another, as a run gives them, with the growth of the time per doubling. Goal: linear, about 2x per
# doubling (at most 2.3x); an export of some thousand cubes writes several hundred thousand lines.
#
# Usage: bench/progress/run.sh [build folder]
#   Without a folder the benchmark gets a build of its own in build-bench-ProgressBench. A folder given is
#   only built, not configured: it must already hold the ProgressBench target.
#   RUNS (default 5) sets how many runs each time is the best of.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
runs=${RUNS:-5}

source "$here/../build-bench.sh"
bench=$(bench_build ProgressBench "platform/host;platform/olap;src/systools/CubeDefWriter;src/systools/CubeRefresh" "${1:-}")

export QT_QPA_PLATFORM=offscreen
counts=(15625 31250 62500 125000 250000 500000 1000000)
declare -A best
for ((r = 0; r < runs; r++)); do
  while read -r window lines ms; do
    key="$window $lines"
    if [[ -z ${best[$key]:-} || $ms -lt ${best[$key]} ]]; then best[$key]=$ms; fi
  done < <("$bench" "${counts[@]}" 2>/dev/null)
done

printf '%-11s %8s %10s %10s %14s\n' window lines ms 'us/line' 'x per doubling'
for window in export processing; do
  previous=
  for lines in "${counts[@]}"; do
    ms=${best["$window $lines"]}
    growth=-
    if [[ -n $previous ]]; then growth=$(awk -v a="$ms" -v b="$previous" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'); fi
    printf '%-11s %8d %10d %10.1f %14s\n' "$window" "$lines" "$ms" "$(awk -v m="$ms" -v l="$lines" 'BEGIN { print m * 1000 / l }')" "$growth"
    previous=$ms
  done
done
