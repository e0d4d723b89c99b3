#!/usr/bin/env bash
# Builds the host programs and runs them on the bundled example: the text as the
# highlighting control coloured it, and the file scanner's listing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
example="$root/examples/demo.lum"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target lumivex-spans >/dev/null
"$build/tools/lumivex-spans/lumivex-spans" "$example"
