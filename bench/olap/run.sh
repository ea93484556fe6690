#!/usr/bin/env bash
# Times the OLAP tools on generated databases of N regular cubes (see Generator.h), for N = 500, 1000,
# 2000 and 4000 (--quick: 50, 100, 200 and 400), and prints each figure with its growth per doubling of N:
#   - a plain JSON parse of the database document (Python's json.load and nlohmann), to compare with
#   - the export: the CubeDefWriter program unattended (-machine, -databasename, -file), and the
#     export writer alone (no window, each run a fresh process like the program's);
#   - processing: CubeRefresh -allcubes -alldims unattended, its time and the bytes it wrote
#     (wchar of /proc/PID/io: every byte handed to write(), document and log alike);
#   - the cube, dimension and role reports run as the console starts them, every object and every
#     section chosen, with the index, next to writing the same page bytes to a file.
# Every time is the best of RUNS (default 5) runs. A program run that takes longer than LIMIT seconds
# (default 120) is stopped; that figure is then left out for the larger databases.
#
# Usage: bench/olap/run.sh [--quick] [build folder]
#   Without a folder the benchmark gets a build of its own in build-bench-olap-bench. A folder given is
#   only built, not configured: it must already hold the olap-bench target (QVYX_BENCH=ON).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
runs=${RUNS:-5}
limit=${LIMIT:-120}
sizes=(500 1000 2000 4000)
if [[ ${1:-} == --quick ]]; then
  sizes=(50 100 200 400)
  shift
fi

source "$here/../build-bench.sh"
components="platform/host;platform/olap;src/systools/OLAPRep/CubeModel;src/systools/OLAPRep/CubeReports"
components+=";src/systools/CubeDefWriter;src/systools/CubeRefresh"
bench=$(bench_build olap-bench "$components" "${1:-}" CubeDefWriter CubeRefresh)
bin=$(dirname "$bench")

work=$(mktemp -d "${TMPDIR:-/tmp}/olap-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The programs keep their settings and temporary files inside the work folder.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data TEMP=$work/temp TMPDIR=$work/temp
mkdir -p "$work/temp"
export QT_QPA_PLATFORM=offscreen
server=BENCHSRV

declare -A figure
stopped=()   # figures whose runs hit the limit

# Runs a program RUNS times in a fresh copy of the repository (processing changes it); sets the
# best time, and the bytes written by that run. Stops early when a run is stopped or fails.
best_program() {
  local name=$1 n=$2 fresh=$3
  shift 3
  local best="" bytes="" elapsed wchar write_bytes status
  for ((i = 0; i < runs; i++)); do
    if [[ $fresh == yes ]]; then
      rm -rf "$work/root"
      cp -r "$work/pristine" "$work/root"
    fi
    read -r elapsed wchar write_bytes status < <(QUORVYX_OLAP_ROOT=$work/root "$bench" spawn "$limit" "$@")
    if [[ $status != 0 ]]; then
      if [[ $status == -1 ]]; then
        figure[$name,$n]=">$limit"
      else
        figure[$name,$n]="failed($status)"
      fi
      stopped+=("$name")
      return
    fi
    if [[ -z $best ]] || awk -v a="$elapsed" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$elapsed
      bytes=$wchar
    fi
  done
  figure[$name,$n]=$best
  figure[$name-bytes,$n]=$bytes
}

is_stopped() {
  local name
  for name in "${stopped[@]}"; do [[ $name == "$1" ]] && return 0; done
  return 1
}

for n in "${sizes[@]}"; do
  rm -rf "$work/pristine" "$work/root"
  mkdir -p "$work/pristine/$server"
  doc=$work/pristine/$server/bench.json
  database=$("$bench" generate "$doc" "$n")
  cp -r "$work/pristine" "$work/root"
  figure[document,$n]=$(stat -c %s "$doc")
  echo "N=$n: $database, $(awk -v b="${figure[document,$n]}" 'BEGIN { printf "%.2f MB", b / 1e6 }')" >&2

  if command -v python3 >/dev/null; then
    figure[python,$n]=$(python3 - "$doc" "$runs" <<'PY'
import json, sys, time
best = None
for _ in range(int(sys.argv[2])):
    start = time.perf_counter()
    with open(sys.argv[1], 'rb') as f:
        json.load(f)
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
print(f"{best:.4f}")
PY
)
  fi
  read -r figure[nlohmann,$n] _ < <("$bench" parse "$doc" "$runs")

  if ! is_stopped export; then
    echo "  export (CubeDefWriter)" >&2
    best_program export "$n" no "$bin/CubeDefWriter" -machine "$server" -databasename "$database" \
      -file "$work/export.tqd"
  fi
  echo "  export writer alone" >&2
  # Each run in a fresh process, as the program runs: a process that has already read the document
  # once reads it again faster (its memory is already mapped), which the program never does.
  figure[writer,$n]=$(for ((i = 0; i < runs; i++)); do
    QUORVYX_OLAP_ROOT=$work/root "$bench" writer "$server" "$database" "$work/writer.tqd" 1
  done | sort -g | head -1)
  if [[ -f $work/export.tqd ]] && ! cmp -s "$work/export.tqd" "$work/writer.tqd"; then
    echo "the program's document and the writer's differ" >&2
    exit 1
  fi
  rm -f "$work/export.tqd"

  if ! is_stopped processing; then
    echo "  processing (CubeRefresh)" >&2
    best_program processing "$n" yes "$bin/CubeRefresh" -machine "$server" -database "$database" \
      -logfile "$work/refresh.log" -allcubes -alldims
    rm -f "$work/refresh.log"
  fi

  echo "  reports" >&2
  rm -rf "$work/root"
  cp -r "$work/pristine" "$work/root"
  while read -r kind run page bytes write; do
    figure[$kind,$n]=$run
    figure[$kind-page,$n]=$page
    figure[$kind-bytes,$n]=$bytes
    figure[$kind-write,$n]=$write
  done < <(QUORVYX_OLAP_ROOT=$work/root "$bench" reports "$server" "$runs")
done

# One line per figure: the value for each N, then the growth from each N to the next.
row() {
  local label=$1 key=$2 scale=${3:-1} format=${4:-%.3f}
  local line values=()
  line=$(printf "%-34s" "$label")
  for n in "${sizes[@]}"; do
    local v=${figure[$key,$n]:-}
    values+=("$v")
    if [[ $v =~ ^[0-9.]+$ ]]; then
      line+=$(awk -v v="$v" -v s="$scale" -v f="$format" 'BEGIN { printf "%10s", sprintf(f, v / s) }')
    else
      line+=$(printf "%10s" "${v:--}")
    fi
  done
  line+="   growth"
  for ((i = 1; i < ${#values[@]}; i++)); do
    if [[ ${values[i - 1]} =~ ^[0-9.]+$ && ${values[i]} =~ ^[0-9.]+$ ]]; then
      line+=$(awk -v a="${values[i - 1]}" -v b="${values[i]}" 'BEGIN { printf " %5.2fx", (a > 0 ? b / a : 0) }')
    else
      line+="     - "
    fi
  done
  echo "$line"
}

ratio_row() {
  local label=$1 key=$2 base=$3
  local line
  line=$(printf "%-34s" "$label")
  for n in "${sizes[@]}"; do
    local a=${figure[$key,$n]:-} b=${figure[$base,$n]:-}
    if [[ $a =~ ^[0-9.]+$ && $b =~ ^[0-9.]+$ ]]; then
      line+=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%9.1fx", (b > 0 ? a / b : 0) }')
    else
      line+=$(printf "%10s" -)
    fi
  done
  echo "$line"
}

echo
printf "%-34s" "cubes (N)"; for n in "${sizes[@]}"; do printf "%10s" "$n"; done; echo "   (best of $runs runs)"
row "document (MB)" document 1e6 %.2f
row "JSON parse, python3 json.load (s)" python
row "JSON parse, nlohmann (s)" nlohmann
row "export, CubeDefWriter (s)" export
ratio_row "  x python json.load" export python
ratio_row "  x nlohmann parse" export nlohmann
ratio_row "  x writer alone" export writer
row "export, writer alone (s)" writer
ratio_row "  x python json.load" writer python
row "processing, CubeRefresh (s)" processing
row "  bytes written (MB)" processing-bytes 1e6 %.2f
ratio_row "  x document" processing-bytes document
for kind in cubes dimensions roles; do
  row "$kind report, whole run (s)" "$kind"
  row "  from Report to page (s)" "$kind-page"
  row "  page (MB)" "$kind-bytes" 1e6 %.2f
  row "  writing the same bytes (s)" "$kind-write" 1 %.4f
  ratio_row "  run x writing the bytes" "$kind" "$kind-write"
done
