#!/usr/bin/env bash
# apt-install.sh PACKAGE...: installs the Debian packages named that are not
# installed yet; does nothing when all are, unless FORCE_APT=1 (CI sets it),
# which installs (and so refreshes) all of them.
set -euo pipefail

missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [[ ${#missing[@]} -eq 0 && "${FORCE_APT:-0}" != 1 ]]; then
  exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
echo "Installing: ${missing[*]:-(refreshing all)}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "$@" >/dev/null
