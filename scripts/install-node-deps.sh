#!/usr/bin/env bash
# Installs the npm packages of the server's tests (tests/lsp), exactly as
# package-lock.json pins them, with `npm ci`; does nothing when they are in
# place already and the lock file has not changed since.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/tests/lsp"
stamp="$dir/node_modules/.lumivex-lock"
if [[ -f "$stamp" ]] && cmp -s "$stamp" "$dir/package-lock.json"; then
  exit 0
fi
command -v npm >/dev/null || { echo "install-node-deps.sh: npm is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
(cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
cp "$dir/package-lock.json" "$stamp"
