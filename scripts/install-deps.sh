#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the host programs need.
# Does nothing when they are all present, unless FORCE_APT=1 (CI sets it).
set -euo pipefail

packages=(
  cmake g++ clang libclang-rt-14-dev make
  libgtest-dev libbenchmark-dev re2c flex
  libutfcpp-dev libcli11-dev libutf8proc-dev nlohmann-json3-dev
  dpkg-dev file pkg-config groff-base
  qt6-base-dev libqscintilla2-qt6-dev xvfb xauth fonts-dejavu-core openbox xdotool
  util-linux strace
  nodejs neovim chromium
)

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
# Debian's nodejs comes without npm (NodeSource's brings its own).
if ! command -v npm >/dev/null; then
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends npm >/dev/null
fi
