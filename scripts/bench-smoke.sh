#!/usr/bin/env bash
# Runs every benchmark program once, briefly (one repetition, a short minimum
# time per benchmark), so that a benchmark that no longer builds or runs is
# caught. The figures mean nothing here; time them as the README says.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVEX_WERROR=ON -DLUMIVEX_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

# Google Benchmark 1.8 wants a unit ("0.01s"); 1.7 (Debian 12) takes seconds as a bare number.
version="$(dpkg-query -W -f='${Version}' libbenchmark-dev 2>/dev/null || echo 1.8)"
if dpkg --compare-versions "$version" ge 1.8; then min_time=0.01s; else min_time=0.01; fi

programs=("$build"/bench/bench_*)
ran=0
for program in "${programs[@]}"; do
  [[ -f $program && -x $program ]] || continue
  echo "== $(basename "$program")"
  QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$program" \
    --benchmark_min_time="$min_time" --benchmark_repetitions=1 >/dev/null
  ran=$((ran + 1))
done
if [[ $ran == 0 ]]; then
  echo "bench-smoke.sh: no benchmark programs under $build/bench" >&2
  exit 1
fi
echo "bench-smoke.sh: $ran benchmark programs ran"
