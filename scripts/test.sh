#!/usr/bin/env bash
# Builds everything and runs every test (unit tests, tool tests, fuzz corpus
# replays and the Qt view tests under the offscreen platform).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
jobs="${JOBS:-$(nproc)}"

"$root/scripts/install-deps.sh"
"$root/scripts/install-node-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVEX_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" ctest --test-dir "$build" -j "$jobs" --output-on-failure
