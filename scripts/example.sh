#!/usr/bin/env bash
# Builds the host programs and runs them on the bundled examples: the text in
# the colours the highlighting control painted, the file scanner's listing, and
# where the scan of a program with mistakes stops. Ends by saying how to start
# the editor on it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
example="${1:-$root/examples/demo.lum}"
mistakes="$root/examples/mistakes.lum"

"$root/scripts/install-deps.sh"
echo "== configuring $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo --log-level=WARNING
targets=(lumivex-highlight lexlist lumivex-spans)
# The editor is there when Qt 6 was found.
if cmake --build "$build" --target help | grep -qw lumivex-editor; then targets+=(lumivex-editor); fi
echo "== building ${targets[*]} (the first build takes a minute or two)"
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

tools="$build/tools"
echo
echo "== $example as the highlighting control coloured it"
"$tools/lumivex-highlight/lumivex-highlight" "$example"
echo
echo "== listing of the file scanner ($build/demo.listing)"
"$tools/lexlist/lexlist" "$example" "$build/demo.listing"
cat "$build/demo.listing"
echo
echo "== where the scan of $mistakes stops (exit status 3)"
status=0
"$tools/lexlist/lexlist" --check "$mistakes" || status=$?
[[ $status == 3 ]] || { echo "example.sh: expected exit status 3 from lexlist, got $status" >&2; exit 1; }
echo
if [[ -x $tools/lumivex-editor/lumivex-editor ]]; then
  echo "== the editor: $tools/lumivex-editor/lumivex-editor $mistakes"
else
  echo "== the editor needs Qt 6 (qt6-base-dev); it was not built"
fi
