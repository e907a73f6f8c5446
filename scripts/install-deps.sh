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
# Run by a user, it installs what is missing through sudo; where there is no
# sudo it installs nothing, prints the su command that does it as root and
# ends with status 1.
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
[ ${#missing[@]} -gt 0 ] || exit 0

# Root's way in without sudo (Debian installs sudo only when no root password
# was given): the same command through su, typed in the top folder.
su_advice() {
  local top
  top=$(cd "$(dirname "$0")/.." && pwd)
  printf '    cd %q && su -c %s\n' "$top" "'scripts/install-deps.sh${1:+ $1}'" >&2
  echo "(su asks for root's password), then run your command again." >&2
}
sudo=()
if [ "$(id -u)" -eq 0 ]; then
  # A root shell opened with su keeps the user's PATH, which lacks the
  # system's own tools that the packages' scripts call.
  export PATH=/usr/local/sbin:/usr/sbin:/sbin:$PATH
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "scripts/install-deps.sh: missing packages: ${missing[*]}" >&2
  echo "Installing them needs root, and there is no sudo here. Install them as root:" >&2
  su_advice "${1:-}"
  exit 1
fi
echo "Installing: ${missing[*]}"
# env sets the frontend past sudo, which would drop it from the environment.
install_missing() {
  "${sudo[@]}" apt-get update -qq &&
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
if ! install_missing; then
  if [ ${#sudo[@]} -gt 0 ]; then
    echo "scripts/install-deps.sh: the packages were not installed. Where sudo is not allowed, install them as root:" >&2
    su_advice "${1:-}"
  fi
  exit 1
fi
