#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing need.
# The test oracles (gputils, gpsim, srecord) and pdftotext (poppler-utils) are
# used by the tests only; clang and its runtime (libFuzzer) build the fuzz
# targets (scripts/fuzz.sh); xdg-utils opens the user guide (Help) in the
# desktop's browser.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev
  gputils gpsim srecord
  xvfb xauth
  poppler-utils
  desktop-file-utils fonts-dejavu-core xdg-utils
  clang libclang-rt-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
