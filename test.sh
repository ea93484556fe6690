#!/usr/bin/env bash
# Set-up on a fresh Debian 12 machine, build, and every test. Exits non-zero when anything fails.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"

scripts/bootstrap
scripts/build

export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --no-tests=error -j "${QVYX_JOBS:-$(nproc)}"
