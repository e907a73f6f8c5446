#!/usr/bin/env bash
# Installs the Debian 12 packages the programs need:
#   scripts/install-deps.sh --run    building and running them (scripts/run.sh)
#   scripts/install-deps.sh          that, and what the tests need (scripts/test.sh)
# Building: the compiler, CMake, Ninja, Qt 6 (with its SVG module, which
# draws the programs' icons on their windows) and xcb (for the window buttons
# brennik asks of the window manager).  Running: a font for the windows,
# xdg-utils to open the user guide (Help) in the desktop's browser and
# desktop-file-utils to refresh the menus when brennik registers its file
# types.  The tests add GoogleTest, their oracles (gputils, gpsim, srecord),
# pdftotext (poppler-utils), the desktop's tools that register file types and
# open a file through a menu entry (update-mime-database from
# shared-mime-info, gio from libglib2.0-bin), Xvfb for the screen tests, and
# clang with its runtime (libFuzzer) for the fuzz targets (scripts/fuzz.sh).
# A test whose tool is missing fails.
set -euo pipefail
run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libxcb1-dev
  fonts-dejavu-core xdg-utils desktop-file-utils
)
test_packages=(
  libgtest-dev libgmock-dev
  gputils gpsim srecord
  poppler-utils
  shared-mime-info libglib2.0-bin
  xvfb xauth
  clang libclang-rt-dev
)
case "${1:-}" in
  --run) packages=("${run_packages[@]}") ;;
  "") packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: scripts/install-deps.sh [--run]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
