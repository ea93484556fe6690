#!/usr/bin/env bash
# Times the OLAP tools on generated databases of N regular cubes (see Generator.h), for N = 500, 1000,
# 2000 and 4000 (--quick: 50, 100, 200 and 400), and prints each figure with its growth per doubling of N:
#   - a plain JSON parse of the database document (Python's json.load and nlohmann), to compare with
#   - the export: the CubeDefWriter program unattended (-machine, -databasename, -file), and the
#     export writer alone (no window, each run a fresh process like the program's);
#   - processing: CubeRefresh -allcubes -alldims unattended, its time and the bytes it wrote
#     (wchar of /proc/PID/io: every byte handed to write(), document and log alike);
#   - the cube, dimension and role reports run as the console starts them, every object and every
#     section chosen, with the index, next to writing the same page bytes to a file; the shared
#     dimensions are processed first (by another process), so that the reports read states from a
#     journal. Each in elapsed time and in processor time (which scatters less on a busy machine),
#     each against json.load of the same document, timed in the same loop: each report run follows
#     one json.load, so that both meet the same load of the machine, and each figure is the best of
#     its RUNS; and, traced with strace when it is installed, how often a run of the three reports
#     opened each page for writing, opened the journal of states for reading, and examined the
#     document or the journal (stat and its kin).
#     With INSTRUCTIONS=yes also the instructions of each report's run (valgrind's callgrind, one run;
#     the repaints of the progress window left out, as their number follows the clock, which
#     callgrind slows down): they do not scatter with the machine's load.
# Every time is the best of RUNS (default 5) runs. A program run that takes longer than LIMIT seconds
# (default 120) is stopped; that figure is then left out for the larger databases.
#
# With REFERENCE=<build folder> (a build of another checkout, e.g. the unchanged tree) the reports are
# also run with the libraries of that build (the bench program is this one's; the reports' interface
# it uses must be the same in both), timed and traced alike, and their pages, written over the same
# repository with the clock fixed, are compared byte for byte with this build's: a difference stops
# the benchmark.
#
# Usage: [REFERENCE=<build>] bench/olap/run.sh [--quick] [--reports] [build folder]
#   --reports leaves out the export and the processing figures.
#   Without a folder the benchmark gets a build of its own in build-bench-olap-bench. A folder given is
#   only built, not configured: it must already hold the olap-bench target (QVYX_BENCH=ON).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
runs=${RUNS:-5}
limit=${LIMIT:-120}
sizes=(500 1000 2000 4000)
reports_only=no
while [[ ${1:-} == --* ]]; do
  case $1 in
    --quick) sizes=(50 100 200 400) ;;
    --reports) reports_only=yes ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

source "$here/../build-bench.sh"
source "$here/../table.sh"
components="platform/host;platform/olap;src/systools/OLAPRep/CubeModel;src/systools/OLAPRep/CubeReports"
components+=";src/systools/CubeDefWriter;src/systools/CubeRefresh"
bench=$(bench_build olap-bench "$components" "${1:-}" CubeDefWriter CubeRefresh)
bin=$(dirname "$bench")

bench_work_folder olap-bench
server=BENCHSRV

declare -A figure
stopped=()   # figures whose runs hit the limit
[[ $reports_only == yes ]] && stopped+=(export processing)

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

# Runs the reports (prefix "" for this build, "reference-" under the reference's libraries): their
# times and pages, then one more run traced for the openings of each page and of the journal.
report_figures() {
  local prefix=$1 n=$2 doc=$3 kind run page bytes write run_cpu page_cpu load load_cpu
  while read -r kind run page bytes write run_cpu page_cpu load load_cpu; do
    figure[$prefix$kind,$n]=$run
    figure[$prefix$kind-page,$n]=$page
    figure[$prefix$kind-bytes,$n]=$bytes
    figure[$prefix$kind-write,$n]=$write
    figure[$prefix$kind-cpu,$n]=$run_cpu
    figure[$prefix$kind-page-cpu,$n]=$page_cpu
    figure[$prefix$kind-load,$n]=$load
    figure[$prefix$kind-load-cpu,$n]=$load_cpu
  done < <(QUORVYX_OLAP_ROOT=$work/root "$bench" reports "$server" "$runs" "$doc")
  if [[ ${INSTRUCTIONS:-} == yes && -z $prefix ]] && command -v valgrind >/dev/null; then
    count_instructions "$n"
  fi
  command -v strace >/dev/null || return 0
  QUORVYX_OLAP_ROOT=$work/root strace -f -qq -e trace=openat,stat,lstat,fstat,newfstatat,statx -o "$work/trace" \
    "$bench" reports "$server" 1 >/dev/null
  # The pages are named VYXhhhh.html, made in the order of the reports. The bench reads each page
  # once more after its report: only the openings for writing are the report's.
  local pages=() name i=0 kinds=(cubes dimensions roles)
  mapfile -t pages < <(grep -o 'VYX[0-9A-F]*\.html' "$work/trace" | awk '!seen[$0]++')
  for name in "${pages[@]}"; do
    figure[$prefix${kinds[i]}-opens,$n]=$(grep "/$name\"" "$work/trace" | grep -c O_WRONLY || true)
    i=$((i + 1))
  done
  figure[${prefix}journal-opens,$n]=$(grep '\.states"' "$work/trace" | grep openat | grep -c O_RDONLY || true)
  # Examinations by name; the three reports' runs and the connection before them.
  figure[${prefix}repository-stats,$n]=$(grep -E '^[0-9]+ +(stat|lstat|newfstatat|statx)\(' "$work/trace" |
    grep -cE '\.json(\.states)?"' || true)
}

# The instructions of each report's whole run, one run of each (a profile part per report).
count_instructions() {
  local n=$1 part kinds=(cubes dimensions roles) i=0
  rm -rf "$work/callgrind" && mkdir -p "$work/callgrind/pages"
  QUORVYX_OLAP_ROOT=$work/root valgrind -q --tool=callgrind --callgrind-out-file="$work/callgrind/out" \
    --toggle-collect='cubereports::MetaSelReport::ShowForm()' \
    --dump-after='cubereports::MetaSelReport::ShowForm()' "$bench" pages "$server" "$work/callgrind/pages" 2>/dev/null
  local total repaints
  for part in "$work/callgrind/out."{1,2,3}; do
    total=$(awk '/^totals:/ { print $2 }' "$part")
    repaints=$(callgrind_annotate --inclusive=yes --threshold=100 "$part" 2>/dev/null |
      awk '/MetaSelReport::letEventsRun\(\)/ && !seen++ { gsub(",", "", $1); print $1 }')
    figure[${kinds[i]}-instructions,$n]=$((total - ${repaints:-0}))
    i=$((i + 1))
  done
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
    read -r figure[python,$n] figure[python-cpu,$n] < <(python3 - "$doc" "$runs" <<'PY'
import json, sys, time
best = best_cpu = None
for _ in range(int(sys.argv[2])):
    start, start_cpu = time.perf_counter(), time.process_time()
    with open(sys.argv[1], 'rb') as f:
        json.load(f)
    elapsed, cpu = time.perf_counter() - start, time.process_time() - start_cpu
    best = elapsed if best is None else min(best, elapsed)
    best_cpu = cpu if best_cpu is None else min(best_cpu, cpu)
print(f"{best:.4f} {best_cpu:.4f}")
PY
)
  fi
  read -r figure[nlohmann,$n] _ < <("$bench" parse "$doc" "$runs")

  if ! is_stopped export; then
    echo "  export (CubeDefWriter)" >&2
    best_program export "$n" no "$bin/CubeDefWriter" -machine "$server" -databasename "$database" \
      -file "$work/export.tqd"
  fi
  if [[ $reports_only == no ]]; then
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
  fi

  if ! is_stopped processing; then
    echo "  processing (CubeRefresh)" >&2
    best_program processing "$n" yes "$bin/CubeRefresh" -machine "$server" -database "$database" \
      -logfile "$work/refresh.log" -allcubes -alldims
    rm -f "$work/refresh.log"
  fi

  echo "  reports" >&2
  rm -rf "$work/root"
  cp -r "$work/pristine" "$work/root"
  QUORVYX_OLAP_ROOT=$work/root "$bench" process "$server"
  report_figures "" "$n" "$doc"
  if [[ -n ${REFERENCE:-} ]]; then
    echo "  reports, libraries of $REFERENCE" >&2
    LD_LIBRARY_PATH=$REFERENCE/bin report_figures reference- "$n" "$doc"
    # Both builds write their pages over the repository as it now is (its journal included).
    rm -rf "$work/pages" "$work/reference-pages"
    mkdir -p "$work/pages" "$work/reference-pages"
    QUORVYX_OLAP_ROOT=$work/root "$bench" pages "$server" "$work/pages"
    QUORVYX_OLAP_ROOT=$work/root LD_LIBRARY_PATH=$REFERENCE/bin "$bench" pages "$server" "$work/reference-pages"
    for kind in cubes dimensions roles; do
      if ! cmp "$work/pages/$kind.html" "$work/reference-pages/$kind.html" >&2; then
        echo "the $kind pages of the two builds differ" >&2
        exit 1
      fi
    done
    figure[pages-equal,$n]=yes
  fi
done

echo
printf "%-34s" "cubes (N)"; for n in "${sizes[@]}"; do printf "%10s" "$n"; done; echo "   (best of $runs runs)"
row "document (MB)" document 1e6 %.2f
row "JSON parse, python3 json.load (s)" python
row "  processor time (s)" python-cpu
row "JSON parse, nlohmann (s)" nlohmann
if [[ $reports_only == no ]]; then
  row "export, CubeDefWriter (s)" export
  ratio_row "  x python json.load" export python
  ratio_row "  x nlohmann parse" export nlohmann
  ratio_row "  x writer alone" export writer
  row "export, writer alone (s)" writer
  ratio_row "  x python json.load" writer python
  row "processing, CubeRefresh (s)" processing
  row "  bytes written (MB)" processing-bytes 1e6 %.2f
  ratio_row "  x document" processing-bytes document
fi
for prefix in "" ${REFERENCE:+reference-}; do
  if [[ -n $prefix ]]; then
    echo "with the libraries of $REFERENCE:"
  fi
  for kind in cubes dimensions roles; do
    row "$kind report, whole run (s)" "$prefix$kind"
    row "  json.load, alternated (s)" "$prefix$kind-load"
    ratio_row "  x json.load, alternated" "$prefix$kind" "$prefix$kind-load"
    row "  processor time (s)" "$prefix$kind-cpu"
    row "  json.load's processor time (s)" "$prefix$kind-load-cpu"
    ratio_row "  x json.load's processor time" "$prefix$kind-cpu" "$prefix$kind-load-cpu"
    row "  from Report to page (s)" "$prefix$kind-page"
    row "  its processor time (s)" "$prefix$kind-page-cpu"
    row "  page (MB)" "$prefix$kind-bytes" 1e6 %.2f
    row "  writing the same bytes (s)" "$prefix$kind-write" 1 %.4f
    ratio_row "  run x writing the bytes" "$prefix$kind" "$prefix$kind-write"
    row "  openings of the page to write" "$prefix$kind-opens" 1 %d
    if [[ -z $prefix ]]; then
      row "  instructions (millions)" "$kind-instructions" 1e6 %.0f
    fi
  done
  row "journal of states, openings to read" "${prefix}journal-opens" 1 %d
  row "document and journal, stat calls" "${prefix}repository-stats" 1 %d
done
if [[ -n ${REFERENCE:-} ]]; then
  printf "%-34s" "pages byte-equal to the reference's"
  for n in "${sizes[@]}"; do printf "%10s" "${figure[pages-equal,$n]:--}"; done
  echo
fi
