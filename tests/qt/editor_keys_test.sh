#!/usr/bin/env bash
# The editor's keys through the real program under Xvfb with a window manager,
# typed by xdotool as a user types them: Tab over three selected lines indents
# them and keeps the text; Shift+Tab unindents and leaves the keyboard focus
# in the text, so what is typed next goes in; Enter keeps the indentation;
# Ctrl+/ comments a line.
# Usage: editor_keys_test.sh EDITOR  (run under xvfb-run)
set -euo pipefail
editor="$1"
work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
export QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none
if [[ -n "${ASAN_OPTIONS:-}" ]]; then export ASAN_OPTIONS="$ASAN_OPTIONS:intercept_strndup=0"; fi

openbox >/dev/null 2>&1 &
pids+=($!)
printf 'int a;\nint b;\nint c;\nwrite a;\n' >"$work/three.lum"
"$editor" "$work/three.lum" 2>"$work/editor.err" &
pids+=($!)

window="$(timeout 30 xdotool search --sync --name 'three.lum' | head -n 1)"
timeout 10 xdotool windowactivate --sync "$window"
sleep 0.5
keys() { xdotool key --clearmodifiers --delay 40 "$@"; sleep 0.3; }
save_and_read() { keys ctrl+s; sleep 0.5; cat "$work/three.lum"; }
fail() { echo "FAIL: $1"; echo "--- file:"; cat "$work/three.lum"; echo "--- editor:"; cat "$work/editor.err"; exit 1; }

# Ctrl+Home, Shift+Down three times: the first three lines; Tab indents them.
keys ctrl+Home shift+Down shift+Down shift+Down Tab
expected=$'    int a;\n    int b;\n    int c;\nwrite a;'
[[ "$(save_and_read)" == "$expected" ]] || fail "Tab over three selected lines"

# Shift+Tab takes the indentation back, and the focus stays in the text:
# the next keys type there.
keys shift+Tab
keys ctrl+End x
expected=$'int a;\nint b;\nint c;\nwrite a;\nx'
[[ "$(save_and_read)" == "$expected" ]] || fail "Shift+Tab, then typing"

# Enter after "{" indents; "}" on a line of its own goes back.
keys ctrl+End Return
xdotool type --delay 40 'if (a) {'
keys Return
xdotool type --delay 40 'b = 1;'
keys Return braceright
expected=$'int a;\nint b;\nint c;\nwrite a;\nx\nif (a) {\n    b = 1;\n}'
[[ "$(save_and_read)" == "$expected" ]] || fail "auto-indent"
# Ctrl+/ wraps the caret's line in a comment, from the Edit menu's shortcut.
keys ctrl+Home ctrl+slash
expected=$'/* int a; */\nint b;\nint c;\nwrite a;\nx\nif (a) {\n    b = 1;\n}'
[[ "$(save_and_read)" == "$expected" ]] || fail "comment toggle"
echo "editor keys: ok"
