#!/usr/bin/env bash
# Runs every libFuzzer target for FUZZ_SECONDS (default 60) each, starting from
# its corpus in fuzz/corpus/<target>/. New inputs go to a scratch folder; a crash
# input is kept in fuzz/crashes/ to be added to the corpus with its fix.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUMIVEX_BUILD_FUZZ=ON -DLUMIVEX_BUILD_TESTS=OFF -DLUMIVEX_BUILD_BENCH=OFF \
  -DLUMIVEX_BUILD_TOOLS=OFF -DLUMIVEX_BUILD_QT=OFF \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" \
  >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}"

mkdir -p "$root/fuzz/crashes"
status=0
for target in "$build"/fuzz/fuzz_*; do
  name="$(basename "$target")"; name="${name#fuzz_}"
  scratch="$(mktemp -d)"
  cp "$root/fuzz/corpus/$name/"* "$scratch/"
  echo "== fuzzing $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
       -artifact_prefix="$root/fuzz/crashes/$name-" -print_final_stats=1 "$scratch" \
       2>"$scratch.log"; then
    status=1
    tail -n 40 "$scratch.log"
  fi
  grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$scratch.log" || true
  rm -rf "$scratch" "$scratch.log"
done
exit $status
