#!/usr/bin/env bash
# Builds lumivex-editor and saves screenshots of it to docs/, taken from an
# Xvfb screen through the xcb platform, the same way the editor's screenshot
# tests take them:
#   lumivex-editor.png            the bundled example, line numbers and lexeme dock
#   lumivex-editor-diagnostic.png a program with mistakes: wavy underlines, a tooltip
#   lumivex-editor-lexemes.png    the dock marking the lexeme at the caret
#   lumivex-editor-find.png       find: every match marked, the count
# and of the playground in headless Chromium (web/screenshots.mjs):
#   lumivex-playground.png            the example with mistakes: marks, listing, status line
#   lumivex-playground-diagnostic.png a mark's message
#   lumivex-editor-dark.png       the dark theme, the caret's line and a bracket with its match
#   lumivex-lsp-codemirror.png    CodeMirror 6 in Chromium on lumivex-lsp: colours, lint marks, a hover
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target lumivex-editor >/dev/null
mkdir -p "$root/docs"
# The editor remembers the files it opened: not these.
config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT

shot() {
  local out="$1"
  shift
  XDG_CONFIG_HOME="$config" XDG_STATE_HOME="$config" QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none \
    xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/tools/lumivex-editor/lumivex-editor" --screenshot "$root/docs/$out" "$@" >/dev/null
  echo "wrote $root/docs/$out"
}

shot lumivex-editor.png "$root/examples/demo.lum"
shot lumivex-editor-diagnostic.png --line 14:9 --screenshot-tooltip "$root/examples/mistakes.lum"
shot lumivex-editor-lexemes.png --line 17:21 "$root/examples/demo.lum"
shot lumivex-editor-find.png --screenshot-find count "$root/examples/demo.lum"
shot lumivex-editor-dark.png --theme dark --line 15:28 "$root/examples/demo.lum"

"$root/scripts/playground.sh" --build-only >/dev/null
(cd "$root/web" && node screenshots.mjs --site "${WEB_BUILD_DIR:-$root/build-web}/site" --out "$root/docs")

# The language server in a browser editor, taken by its test in Chromium.
"$root/scripts/install-node-deps.sh"
cmake --build "$build" -j "$(nproc)" --target lumivex-lsp >/dev/null
(cd "$root/tests/lsp" && LUMIVEX_LSP="$build/tools/lumivex-lsp/lumivex-lsp" \
  LUMIVEX_SCREENSHOT="$root/docs/lumivex-lsp-codemirror.png" node --test browser.test.js >/dev/null)
echo "wrote $root/docs/lumivex-lsp-codemirror.png"
