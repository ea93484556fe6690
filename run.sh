#!/usr/bin/env bash
# Set-up on a fresh Debian 12 machine, build, prepare the demo environment and start the console on it.
#   ./run.sh           keeps the demo environment of earlier runs
#   ./run.sh --reset   makes the demo environment anew
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"

reset=()
for argument in "$@"; do
  case "$argument" in
    --reset) reset=(--reset) ;;
    *) echo "usage: ./run.sh [--reset]" >&2; exit 2 ;;
  esac
done

scripts/bootstrap
scripts/build
eval "$(scripts/demo-env "${reset[@]}")"

console="$root/build/bin/ParamDesk"
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$console"
fi

exec scripts/run-headless "$console" "$root/.demo/ParamDesk.png" "QuorVYX System Management"
