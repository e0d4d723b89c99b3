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

"$(dirname "$0")/apt-install.sh" "${packages[@]}"
# Debian's nodejs comes without npm (NodeSource's brings its own).
if ! command -v npm >/dev/null; then
  "$(dirname "$0")/apt-install.sh" npm
fi
