#!/usr/bin/env bash
# Builds lumivex-editor and saves a screenshot of it on the bundled example to
# docs/lumivex-editor.png, taken from an Xvfb screen through the xcb platform,
# the same way the editor's screenshot test takes it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target lumivex-editor >/dev/null
mkdir -p "$root/docs"
QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none \
  xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/tools/lumivex-editor/lumivex-editor" --screenshot "$root/docs/lumivex-editor.png" \
  "$root/examples/demo.lum" >/dev/null
echo "wrote $root/docs/lumivex-editor.png"
