#!/usr/bin/env bash
# Replaces the database document while `CubeRefresh -allcubes -alldims` runs unattended on a generated
# database of N regular cubes (default 1000), as soon as its log reaches the middle cube, and prints
# what the run did. Two replacements, each on a fresh repository:
#   A  the new document lacks the last tenth of the regular cubes (and the virtual cubes over them);
#      the steps before those still succeed after the change
#   B  the new document lacks every regular cube after the middle one: no step succeeds after the
#      change
# Per run: exit status, seconds, "Error during processing" lines, of them the objects reported gone,
# the cubes the new document lacks that the journal of states records, and how often the program
# opened the document for reading (strace; a second run, as tracing slows the program down).
#
# Usage: bench/olap/replaced.sh [--cubes N] [build folder]
#   The generator comes from the bench build (see build-bench.sh); PROGRAM=path runs another
#   CubeRefresh (another build, for a comparison).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cubes=1000
if [[ ${1:-} == --cubes ]]; then
  cubes=$2
  shift 2
fi

source "$here/../build-bench.sh"
components="platform/host;platform/olap;src/systools/OLAPRep/CubeModel;src/systools/OLAPRep/CubeReports"
components+=";src/systools/CubeDefWriter;src/systools/CubeRefresh"
bench=$(bench_build olap-bench "$components" "${1:-}" CubeRefresh)
program=${PROGRAM:-$(dirname "$bench")/CubeRefresh}

bench_work_folder olap-replaced
server=BENCHSRV

mkdir -p "$work/pristine/$server"
database=$("$bench" generate "$work/pristine/$server/bench.json" "$cubes")
middle=$(printf "Cube %05d" $((cubes / 2)))

# The replacement documents: the regular cubes after `keep` left out, with the virtual cubes over them.
make_replacement() {
  python3 - "$work/pristine/$server/bench.json" "$1" "$2" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1], encoding='utf-8'))
keep = int(sys.argv[2])
gone = {c['name'] for c in doc['cubes'] if c.get('subType', 0) == 0 and int(c['name'][4:]) > keep}
doc['cubes'] = [c for c in doc['cubes'] if c['name'] not in gone and not gone & set(c.get('sourceCubes', []))]
json.dump(doc, open(sys.argv[3], 'w', encoding='utf-8'), ensure_ascii=False, indent=1)
PY
}
make_replacement $((cubes - cubes / 10)) "$work/A.json"
make_replacement $((cubes / 2)) "$work/B.json"

# Runs the program once on a fresh repository, replacing the document when the log shows the middle
# cube; `trace` runs it under strace. Prints: status seconds errors gone recorded-gone opens.
run_once() {
  local replacement=$1 trace=$2
  rm -rf "$work/root" "$work/refresh.log" "$work/trace"
  cp -r "$work/pristine" "$work/root"
  local doc=$work/root/$server/bench.json
  local start=$EPOCHREALTIME
  if [[ $trace == yes ]]; then
    QUORVYX_OLAP_ROOT=$work/root strace -f -qq -e trace=openat -o "$work/trace" "$program" -machine "$server" \
      -database "$database" -logfile "$work/refresh.log" -allcubes -alldims &
  else
    QUORVYX_OLAP_ROOT=$work/root "$program" -machine "$server" -database "$database" \
      -logfile "$work/refresh.log" -allcubes -alldims &
  fi
  local pid=$!
  until grep -q "Processing cube '$middle'" "$work/refresh.log" 2>/dev/null; do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  cp "$replacement" "$doc.new"
  mv "$doc.new" "$doc"
  local status=0
  wait "$pid" || status=$?
  local elapsed
  elapsed=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
  local opens=-
  if [[ $trace == yes ]]; then
    opens=$(grep -c "/bench.json\", O_RDONLY" "$work/trace" || true)
  fi
  python3 - "$work/refresh.log" "$doc" "$doc.states" "$status" "$elapsed" "$opens" <<'PY'
import json, sys
log = open(sys.argv[1], encoding='cp1252').read().splitlines()
errors = sum('Error during processing' in line for line in log)
gone = sum('is no longer in the OLAP database document' in line for line in log)
doc = json.load(open(sys.argv[2], encoding='utf-8'))
held = {c['name'] for c in doc['cubes']}
recorded = set()
for line in open(sys.argv[3], encoding='utf-8'):
    for obj in json.loads(line)['objects']:
        if obj[0] == 'cube' and obj[1] not in held:
            recorded.add(obj[1])
print(sys.argv[4], sys.argv[5], errors, gone, len(recorded), sys.argv[6])
PY
}

echo "N=$cubes: $database; the document is replaced when the log reaches $middle; program $program" >&2
printf "%-34s %7s %8s %7s %6s %15s %6s\n" "replacement" status seconds errors gone "recorded-gone" opens
for kind in A B; do
  read -r status elapsed errors gone recorded _ < <(run_once "$work/$kind.json" no)
  read -r _ _ _ _ _ opens < <(run_once "$work/$kind.json" yes)
  case $kind in
    A) label="A: last tenth of the cubes gone" ;;
    B) label="B: every cube after the middle gone" ;;
  esac
  printf "%-34s %7s %8s %7s %6s %15s %6s\n" "$label" "$status" "$elapsed" "$errors" "$gone" "$recorded" "$opens"
done
