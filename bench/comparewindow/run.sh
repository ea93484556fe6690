#!/usr/bin/env bash
# The comparison program's main window at rest after a comparison of many schemas: how much
# processor time the untouched program takes over a while, read from /proc/<pid>/stat. The window
# shows the work folder's size, refreshed every three seconds; after a large comparison that folder
# holds tens of thousands of files. Goal: next to nothing (a few ticks) while nothing changes.
#
# Runs on the display in DISPLAY, else on a virtual X display (Xvfb) with the openbox window
# manager, which it installs when missing (as scripts/bootstrap installs Xvfb).
#
# Usage: bench/comparewindow/run.sh [build folder]
#   Without a folder the benchmark gets a build of its own in build-bench-IdleBench. A folder given is
#   only built, not configured: it must already hold the IdleBench target.
#   SCHEMAS (default 2000) sets how many schemas are compared; WATCH_SECONDS (default 10) how long the
#   window is watched at rest; SCREENSHOT names a PNG file to save the screen into at the end.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
schemas=${SCHEMAS:-2000}
seconds=${WATCH_SECONDS:-10}
screenshot=${SCREENSHOT:-}

source "$here/../build-bench.sh"
bench=$(bench_build IdleBench "platform/host;platform/ado;src/systools/SchemaCompare" "${1:-}")

work=$(mktemp -d "${TMPDIR:-/tmp}/idle-bench.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

if [[ -z ${DISPLAY:-} ]]; then
  if ! command -v openbox >/dev/null; then
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends openbox >/dev/null
  fi
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
  done
  [[ -s "$work/display" ]] || { echo "Xvfb did not start." >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
  openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
fi
export QT_QPA_PLATFORM=xcb TMP=$work/temp
mkdir -p "$TMP"

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

coproc BENCH { exec "$bench" "$schemas" $((seconds + 30)) 2>"$work/stderr"; }
pids+=("$BENCH_PID")
started=$(date +%s)
read -r state files folders <&"${BENCH[0]}" || { cat "$work/stderr" >&2; exit 1; }
[[ $state == ready ]] || { cat "$work/stderr" >&2; exit 1; }
compared=$(($(date +%s) - started))
sleep 1  # the report's opening and the first paint
before=$(ticks "$BENCH_PID")
sleep "$seconds"
after=$(ticks "$BENCH_PID")
if [[ -n $screenshot ]]; then
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$screenshot" 2>/dev/null
fi
hz=$(getconf CLK_TCK)
awk -v s="$schemas" -v f="$files" -v d="$folders" -v c="$compared" -v t="$((after - before))" -v w="$seconds" -v hz="$hz" 'BEGIN {
  printf "compared %d schemas in %d s; the work folder holds %d files in %d folders\n", s, c, f, d
  printf "at rest for %d s: %d ticks of processor time (%.2f s, %.1f%% of one processor)\n", w, t, t / hz, 100 * t / hz / w
}'
