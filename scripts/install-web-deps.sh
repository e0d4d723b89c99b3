#!/usr/bin/env bash
# Installs the Debian packages the playground's build and tests need: Debian's
# emscripten (no toolchain is downloaded), Chromium for the page's tests, and
# Node.js with npm where the machine has none. Does nothing when they are all
# present, unless FORCE_APT=1 (CI sets it). The npm packages come from
# web/package-lock.json through `npm ci` (scripts/playground.sh).
set -euo pipefail

packages=(emscripten chromium python3)
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then packages+=(nodejs npm); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [[ ${#missing[@]} -eq 0 && "${FORCE_APT:-0}" != 1 ]]; then
  exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
echo "Installing: ${missing[*]:-(refreshing all)}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
