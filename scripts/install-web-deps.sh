#!/usr/bin/env bash
# Installs the Debian packages the playground's build and tests need: Debian's
# emscripten (no toolchain is downloaded), Chromium for the page's tests, and
# Node.js with npm where the machine has none. Does nothing when they are all
# present, unless FORCE_APT=1 (CI sets it). The npm packages come from
# web/package-lock.json through `npm ci` (scripts/playground.sh).
set -euo pipefail

packages=(emscripten chromium python3)
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then packages+=(nodejs npm); fi

"$(dirname "$0")/apt-install.sh" "${packages[@]}"
