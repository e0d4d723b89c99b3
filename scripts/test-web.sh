#!/usr/bin/env bash
# The playground's tests: builds the site from scratch (scripts/playground.sh
# --build-only), builds the native programs the page is compared with
# (lexlist, playground_expected), runs the page's tests in headless Chromium
# and then prints the page's timings (web/bench/page.mjs; figures only: speed
# goals are not a test's verdict).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
web_build="${WEB_BUILD_DIR:-$root/build-web}"

"$root/scripts/install-deps.sh"
rm -rf "$web_build"
WEB_BUILD_DIR="$web_build" "$root/scripts/playground.sh" --build-only
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVEX_WERROR=ON >/dev/null
cmake --build "$build" -j "${JOBS:-6}" --target lexlist playground_expected >/dev/null

cd "$root/web"
export LUMIVEX_SITE="$web_build/site" LUMIVEX_NATIVE_BUILD="$build"
node --test test/*.test.mjs
node bench/page.mjs
