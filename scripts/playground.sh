#!/usr/bin/env bash
# The playground: builds the page into build-web/site/ (the control, the
# analysis and the file scanner in WebAssembly with Debian's emscripten, the
# page bundled from web/ with the npm packages of web/package-lock.json), then
# serves it on 127.0.0.1 and prints its address.
#
#   scripts/playground.sh [--build-only] [--port PORT]
#
# The site is static files only: any web server, or the folder itself, serves it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${WEB_BUILD_DIR:-$root/build-web}"
port="${PORT:-8080}"
build_only=0

usage() { echo "usage: scripts/playground.sh [--build-only] [--port PORT]"; }
while [[ $# -gt 0 ]]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --port)
      [[ $# -ge 2 && "$2" =~ ^[0-9]+$ ]] || { echo "playground.sh: --port needs a number" >&2; usage >&2; exit 2; }
      port="$2"
      shift
      ;;
    -h | --help) usage; exit 0 ;;
    *) echo "playground.sh: unknown argument '$1'" >&2; usage >&2; exit 2 ;;
  esac
  shift
done

"$root/scripts/install-web-deps.sh"

# Debian's emscripten runs its JavaScript tools with node and finds their
# modules (acorn) among Debian's Node.js packages.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake -S "$root" -B "$out/wasm" -DCMAKE_BUILD_TYPE=Release -DLUMIVEX_WERROR=ON >/dev/null
cmake --build "$out/wasm" -j "${JOBS:-6}" >/dev/null
(cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error && node build.mjs --module "$out/wasm/web" --out "$out/site")
echo "The playground is built in $out/site/"

if [[ $build_only == 1 ]]; then exit 0; fi
echo "Serving the playground at http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out/site"
