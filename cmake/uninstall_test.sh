#!/usr/bin/env bash
# Test helper: installs the build as into ~/.local (twice, as a reinstall
# does) and takes it out again with scripts/uninstall.sh: nothing of it may be
# left, and what was there before must stay (an empty ~/.local/bin of the
# user's own, another program's menu entry and icon).  The settings stay and
# the script says so.
set -u
build=$(cd "$1" && pwd)
work=$2
top=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$work"
mkdir -p "$work"
fail=0

# install HOME: into HOME/.local, twice.
install_into() {
  for _ in 1 2; do
    cmake --install "$build" --prefix "$1/.local" >/dev/null || { echo "install into $1/.local failed" >&2; fail=1; }
  done
}
# uninstall HOME: as the user whose home it is; prints what the script said.
uninstall_from() {
  (cd "$1" && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$1" "$top/scripts/uninstall.sh" "$build") ||
    { echo "uninstall from $1 failed" >&2; fail=1; }
}
# expect HOME FILE...: HOME holds exactly these files and folders.
expect() {
  local home=$1 want got
  shift
  want=$(printf '%s\n' "$@" | sort)
  got=$(cd "$home" && find . -mindepth 1 | sed 's|^\./||' | sort)
  [ "$got" = "$want" ] || { printf 'left in %s:\n%s\nexpected:\n%s\n' "$home" "$got" "$want" >&2; fail=1; }
}

# A fresh account: no ~/.local yet; the programs were run, so settings exist.
fresh=$work/fresh
mkdir -p "$fresh/.config"
touch "$fresh/.config/Brennik.ini" "$fresh/.config/.Brennik.ini.lock" "$fresh/.config/Lurvex.ini"
install_into "$fresh"
[ -x "$fresh/.local/bin/brennik" ] || { echo "not installed into $fresh/.local" >&2; fail=1; }
said=$(uninstall_from "$fresh")
expect "$fresh" .config .config/Brennik.ini .config/.Brennik.ini.lock .config/Lurvex.ini
grep -q "^Your settings stay.*$fresh/.config/Brennik.ini" <<< "$said" ||
  { echo "the script did not say that the settings stay: $said" >&2; fail=1; }
grep -qF "    rm -f $fresh/.config/Brennik.ini $fresh/.config/.Brennik.ini.lock $fresh/.config/Lurvex.ini" <<< "$said" ||
  { echo "the script did not say how to remove the settings: $said" >&2; fail=1; }

# An account with folders of its own in the install's places.
used=$work/used
mkdir -p "$used/.local/bin" "$used/.local/share/applications" "$used/.local/share/icons/hicolor/scalable/apps"
touch "$used/.local/share/applications/other.desktop" "$used/.local/share/icons/hicolor/scalable/apps/other.svg"
install_into "$used"
uninstall_from "$used" >/dev/null
expect "$used" .local .local/bin .local/share .local/share/applications .local/share/applications/other.desktop \
  .local/share/icons .local/share/icons/hicolor .local/share/icons/hicolor/scalable \
  .local/share/icons/hicolor/scalable/apps .local/share/icons/hicolor/scalable/apps/other.svg
exit $fail
