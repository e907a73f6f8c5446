#!/usr/bin/env bash
# Test helper: installs the build as into ~/.local (twice, as a reinstall
# does) and takes it out again with scripts/uninstall.sh: nothing of it may be
# left, and what was there before must stay (an empty ~/.local/bin of the
# user's own, another program's menu entry and icon).  The settings stay and
# the script says so.  With a folder that its user may not change it removes
# nothing; with --associations it takes out brennik's file associations and
# nothing else.
set -u
build=$(cd "$1" && pwd)
work=$2
top=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
fail=0

# install HOME: into HOME/.local, twice.
install_into() {
  for _ in 1 2; do
    cmake --install "$build" --prefix "$1/.local" >/dev/null || { echo "install into $1/.local failed" >&2; fail=1; }
  done
}
# uninstall HOME [ARGUMENT]: as the user whose home it is (through the
# command in `as`, when set), with the build folder or ARGUMENT; prints what
# the script said, and fails when the script did.
as=()
uninstall_from() {
  (cd "$1" && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$1" "${as[@]}" "$top/scripts/uninstall.sh" "${2:-$build}") ||
    { echo "uninstall from $1 failed" >&2; return 1; }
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
said=$(uninstall_from "$fresh") || fail=1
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
uninstall_from "$used" >/dev/null || fail=1
expect "$used" .local .local/bin .local/share .local/share/applications .local/share/applications/other.desktop \
  .local/share/icons .local/share/icons/hicolor .local/share/icons/hicolor/scalable \
  .local/share/icons/hicolor/scalable/apps .local/share/icons/hicolor/scalable/apps/other.svg

# An install with a folder that its user may not change: nothing is removed
# (a Debian /usr/local/bin of group staff beside root's share/brennik), and
# the script names the folder.  Root may write any folder, so as root the
# script runs without that power, as any user runs it.
if [ "$(id -u)" = 0 ]; then as=(setpriv --inh-caps=-dac_override,-dac_read_search
                                    --bounding-set=-dac_override,-dac_read_search --); fi
probe=$work/probe
mkdir -p "$probe" && chmod a-w "$probe"
if ! "${as[@]}" sh -c '[ ! -w "$1" ]' sh "$probe" 2>/dev/null; then
  echo "note: a folder without write permission may be written here, so the refusals are not tried" >&2
else
  locked=$work/locked
  mkdir -p "$locked"
  install_into "$locked"
  mkdir -p "$locked/.local/share/lurvex/examples/built" && touch "$locked/.local/share/lurvex/examples/built/prog.hex"
  before=$(cd "$locked" && find . | sort)
  # A folder of files noted; the one that holds the programs' own folders; a
  # folder made in one of those.
  for folder in .local/share/brennik .local/share .local/share/lurvex/examples/built; do
    chmod a-w "$locked/$folder"
    if said=$(uninstall_from "$locked" 2>&1); then echo "uninstall went on with $folder locked: $said" >&2; fail=1; fi
    chmod u+w "$locked/$folder"
    grep -qF "scripts/uninstall.sh: $locked/$folder may not be changed by" <<< "$said" ||
      { echo "the script did not name $folder: $said" >&2; fail=1; }
    [ "$(cd "$locked" && find . | sort)" = "$before" ] || { echo "files were removed with $folder locked" >&2; fail=1; }
  done
  as=()
  uninstall_from "$locked" >/dev/null || fail=1
  expect "$locked"
fi
chmod u+w "$probe"

# --associations in a home where brennik and another program registered
# file types: brennik's entries, MIME package and store go, the other's stay,
# and the desktop's databases are rebuilt from what is left.
if ! command -v update-mime-database >/dev/null || ! command -v update-desktop-database >/dev/null; then
  echo "note: update-mime-database or update-desktop-database is missing, so --associations is not tried" >&2
else
  home=$work/associations
  apps=$home/.local/share/applications mime=$home/.local/share/mime
  mkdir -p "$apps" "$mime/packages" "$home/.config"
  printf '%s\n' '[Desktop Entry]' Type=Application Name=Brennik 'Exec=brennik -ft1 -l%f' NoDisplay=true \
    'MimeType=application/x-brennik-hex;' X-Brennik-FileType=1 > "$apps/brennik-hex.desktop"
  printf '%s\n' '[Desktop Entry]' Type=Application Name=Other 'Exec=other %f' 'MimeType=application/x-other;' \
    > "$apps/other.desktop"
  package() {  # TYPE GLOB [MARK]
    printf '<?xml version="1.0" encoding="UTF-8"?>\n%s<mime-info xmlns="%s">\n' "${3:+$3$'\n'}" \
      http://www.freedesktop.org/standards/shared-mime-info
    printf '  <mime-type type="%s">\n    <comment>%s</comment>\n    <glob pattern="%s"/>\n  </mime-type>\n' "$1" "$1" "$2"
    printf '</mime-info>\n'
  }
  package application/x-brennik-hex '*.hex' '<!-- written by brennik -->' > "$mime/packages/brennik.xml"
  package application/x-other '*.oth' > "$mime/packages/other.xml"
  touch "$home/.config/BrennikClasses.ini" "$home/.config/.BrennikClasses.ini.lock"
  (export HOME=$home && unset XDG_DATA_HOME && update-mime-database "$mime" && update-desktop-database "$apps") || fail=1
  grep -q x-brennik-hex "$mime/globs2" "$apps/mimeinfo.cache" || { echo "the databases list no brennik type" >&2; fail=1; }
  said=$(uninstall_from "$home" --associations) || fail=1
  grep -qF "Removed brennik's file associations from $home/.local/share and $home/.config." <<< "$said" ||
    { echo "the script did not say it removed the associations: $said" >&2; fail=1; }
  for f in "$apps/brennik-hex.desktop" "$mime/packages/brennik.xml" "$mime/application/x-brennik-hex.xml" \
           "$home/.config/BrennikClasses.ini" "$home/.config/.BrennikClasses.ini.lock"; do
    [ ! -e "$f" ] || { echo "$f is left" >&2; fail=1; }
  done
  for f in "$apps/other.desktop" "$mime/packages/other.xml" "$mime/application/x-other.xml" "$mime/mime.cache"; do
    [ -e "$f" ] || { echo "$f was removed" >&2; fail=1; }
  done
  ! grep -q brennik "$mime/globs2" "$apps/mimeinfo.cache" || { echo "the databases still list brennik" >&2; fail=1; }
  grep -q '^application/x-other=other.desktop;$' "$apps/mimeinfo.cache" && grep -qF '*.oth' "$mime/globs2" ||
    { echo "the databases no longer list the other program" >&2; fail=1; }
fi
exit $fail
