#!/usr/bin/env bash
# The processing program's selections on generated databases of N regular cubes (see
# bench/olap/Generator.h), for N = 2000, 4000 and 8000 (--quick: 200, 400 and 800):
#   - unattended: CubeRefresh -allcubes against the same run with -icube naming every regular cube
#     (the shared dimensions of the cubes processed by default in both), the two alternated run by
#     run, each on a fresh copy of the repository; elapsed and processor time, and the ratio of the
#     named run to -allcubes. Goal: at most 1.5x, and at most 2.3x per doubling of N.
#   - the window, shown on the offscreen platform and driven as a user drives it: the processor time
#     of "Select All" on the cube page, of "Next" from the cube page to the dimension page, and of
#     Finish until the first progress line, each with the repaints that follow. Goal: "Next" and
#     Finish under 0.5 s at 8000 cubes.
# Every figure is the best of RUNS (default 3) runs. A program run that takes longer than LIMIT
# seconds (default 300) is stopped and its figure shown as ">LIMIT".
#
# Usage: bench/refresh/run.sh [--quick] [build folder]
#   Without a folder the benchmark gets a build of its own in build-bench-refresh-bench. A folder
#   given is only built, not configured: it must already hold the refresh-bench target (QVYX_BENCH=ON).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
runs=${RUNS:-3}
limit=${LIMIT:-300}
sizes=(2000 4000 8000)
if [[ ${1:-} == --quick ]]; then
  sizes=(200 400 800)
  shift
fi

source "$here/../build-bench.sh"
source "$here/../table.sh"
components="platform/host;platform/olap;src/systools/CubeRefresh"
bench=$(bench_build refresh-bench "$components" "${1:-}" CubeRefresh)
program=$(dirname "$bench")/CubeRefresh

bench_work_folder refresh-bench
server=BENCHSRV

declare -A figure

fresh_root() {
  rm -rf "$work/root"
  cp -r "$work/pristine" "$work/root"
}

# Keeps the smaller of a figure and a new value (a value that is not a number never wins).
keep_best() {
  local key=$1 value=$2 old=${figure[$1]:-}
  if [[ -z $old ]] || { [[ $value =~ ^[0-9.]+$ ]] && { [[ ! $old =~ ^[0-9.]+$ ]] ||
    awk -v a="$value" -v b="$old" 'BEGIN { exit !(a < b) }'; }; }; then
    figure[$key]=$value
  fi
}

# One unattended run on a fresh repository: sets the elapsed and processor time (user and system)
# of `name` at n.
unattended() {
  local name=$1 n=$2 status=0 elapsed user system
  shift 2
  fresh_root
  local TIMEFORMAT='%R %U %S'
  { time QUORVYX_OLAP_ROOT=$work/root timeout -s KILL "$limit" "$program" -machine "$server" -database "$database" \
      -logfile "$work/refresh.log" "$@" 2>/dev/null; } 2>"$work/times" || status=$?
  rm -f "$work/refresh.log"
  if [[ $status == 0 ]]; then
    read -r elapsed user system <"$work/times"
    keep_best "$name,$n" "$elapsed"
    keep_best "$name-cpu,$n" "$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.3f", u + s }')"
  elif [[ $status == 137 ]]; then
    keep_best "$name,$n" ">$limit"
    keep_best "$name-cpu,$n" ">$limit"
  else
    keep_best "$name,$n" "failed($status)"
    keep_best "$name-cpu,$n" "failed($status)"
  fi
}

for n in "${sizes[@]}"; do
  rm -rf "$work/pristine"
  mkdir -p "$work/pristine/$server"
  database=$("$bench" generate "$work/pristine/$server/bench.json" "$n")
  QUORVYX_OLAP_ROOT=$work/pristine "$bench" names "$server" "$database" "$work/cubes.txt"
  echo "N=$n: $database" >&2
  for ((i = 0; i < runs; i++)); do
    echo "  run $((i + 1)) of $runs" >&2
    unattended allcubes "$n" -allcubes
    unattended icube "$n" -icube "$work/cubes.txt"
    fresh_root
    if read -r select next finish < <(QUORVYX_OLAP_ROOT=$work/root timeout "$limit" "$bench" window "$server" \
      "$database" "$work/window.log" 2>/dev/null); then
      keep_best "select,$n" "$select"
      keep_best "next,$n" "$next"
      keep_best "finish,$n" "$finish"
    else
      for key in select next finish; do keep_best "$key,$n" failed; done
    fi
    rm -f "$work/window.log"
  done
done

label_width=40
echo
printf "%-40s" "cubes (N)"; for n in "${sizes[@]}"; do printf "%10s" "$n"; done; echo "   (best of $runs runs)"
echo "unattended, default dimensions (s)"
row "  -allcubes, elapsed" allcubes
row "    processor time" allcubes-cpu
row "  -icube naming every cube, elapsed" icube
row "    processor time" icube-cpu
ratio_row "  -icube x -allcubes, elapsed" icube allcubes 2
ratio_row "    processor time" icube-cpu allcubes-cpu 2
echo "window, processor time (s)"
row "  Select All on the cube page" select
row "  Next from the cube page" next
row "  Finish until the first progress line" finish
