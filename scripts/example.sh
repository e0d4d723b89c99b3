#!/usr/bin/env bash
# Builds the host programs and runs them on the bundled example: the text in the
# colours the highlighting control painted, then the file scanner's listing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
example="${1:-$root/examples/demo.lum}"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target lumivex-highlight lexlist >/dev/null

echo "== $example as the highlighting control coloured it"
"$build/tools/lumivex-highlight/lumivex-highlight" "$example"
echo
echo "== listing of the file scanner ($build/demo.listing)"
"$build/tools/lexlist/lexlist" "$example" "$build/demo.listing"
cat "$build/demo.listing"
