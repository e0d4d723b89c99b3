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

# The programs run side by side (their figures are not wanted); each one's
# output is kept and shown only when it fails.
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
pids=()
names=()
for program in "$build"/bench/bench_*; do
  [[ -f $program && -x $program ]] || continue
  name="$(basename "$program")"
  QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$program" \
    --benchmark_min_time="$min_time" --benchmark_repetitions=1 >"$logs/$name" 2>&1 &
  pids+=($!)
  names+=("$name")
done
if [[ ${#pids[@]} == 0 ]]; then
  echo "bench-smoke.sh: no benchmark programs under $build/bench" >&2
  exit 1
fi
failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "== ${names[$i]}: ran"
  else
    echo "== ${names[$i]}: FAILED" >&2
    cat "$logs/${names[$i]}" >&2
    failed=1
  fi
done
exit $failed
