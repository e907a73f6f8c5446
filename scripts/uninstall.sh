#!/usr/bin/env bash
# Removes brennik and lurvex again:
#   scripts/uninstall.sh [BUILD_DIR]      what `cmake --install` of BUILD_DIR
#                                         (build-release) put under its prefix,
#                                         and your own file associations
#   scripts/uninstall.sh --associations   your file associations only
# Run it as the user who installed: root for /usr/local (su -c
# scripts/uninstall.sh), yourself for ~/.local.  It removes every file the
# install noted (BUILD_DIR/install_manifest.txt), the programs' own folders
# (share/brennik, share/lurvex, libexec/brennik) whole, and the folders the
# install made, once they are empty; no folder that was there before.
# Where one of the folders it would change may not be changed by its user,
# it removes nothing and names the folder.
# File associations (brennik's Settings, Options, Shell) live in the home of
# each user who switched them on: their desktop entries and MIME package, the
# store BrennikClasses.ini and its lock, and the databases the desktop built
# from them, which are rebuilt, or removed where nothing else is registered.
# The settings stay; the last lines say which files they are.
set -euo pipefail
cd "$(dirname "$0")/.."

associations_only=0
build=build-release
case "${1:-}" in
  --associations) associations_only=1 ;;
  -*) echo "usage: scripts/uninstall.sh [--associations | BUILD_DIR]" >&2; exit 2 ;;
  ?*) build=${1%/} ;;
esac

data=${XDG_DATA_HOME:-}
[[ $data == /* ]] || data=$HOME/.local/share
config=${XDG_CONFIG_HOME:-}
[[ $config == /* ]] || config=$HOME/.config

# A database folder that lists nothing any more: every file in it was
# generated, from nothing but brennik's registration.
mime_lists_nothing() { [ -d "$1" ] && [ -z "$(ls -A "$1/packages" 2>/dev/null)" ]; }
cache_lists_nothing() { ! grep -qv '^\[MIME Cache\]$\|^$' "$1"; }

remove_associations() {
  local apps=$data/applications mime=$data/mime entries=0 package=0 f
  # Only in folders of your own: a root shell opened with su keeps the
  # user's XDG variables, and its tools would leave root's files there.
  if { [ -d "$data" ] && [ ! -O "$data" ]; } || { [ -d "$config" ] && [ ! -O "$config" ]; }; then return 0; fi
  for f in "$apps"/brennik-{hex,h16,bin,mot,eep}.desktop; do
    if [ -f "$f" ] && grep -q '^X-Brennik-FileType=' "$f"; then rm -f "$f"; entries=1; fi
  done
  f=$mime/packages/brennik.xml
  if [ -f "$f" ] && grep -qF '<!-- written by brennik -->' "$f"; then rm -f "$f"; package=1; fi
  # Nothing of brennik's, now or before (its store stays after the
  # associations are switched off): the databases are not ours to touch.
  if [ $entries = 0 ] && [ $package = 0 ] && [ ! -e "$config/BrennikClasses.ini" ] &&
     [ ! -e "$config/.BrennikClasses.ini.lock" ]; then
    return 0
  fi
  rm -f "$config/BrennikClasses.ini" "$config/.BrennikClasses.ini.lock"
  if mime_lists_nothing "$mime"; then
    rm -f "$mime"/{XMLnamespaces,aliases,generic-icons,globs,globs2,icons,magic,mime.cache,subclasses,treemagic,types,version}
    rm -f "$mime"/*/x-brennik-*.xml
    for f in "$mime"/*/; do rmdir "$f" 2>/dev/null || true; done
    rmdir "$mime" 2>/dev/null || true
  elif [ $package = 1 ] && command -v update-mime-database >/dev/null; then
    update-mime-database "$mime"
  fi
  if [ $entries = 1 ] && [ -f "$apps/mimeinfo.cache" ] && command -v update-desktop-database >/dev/null; then
    update-desktop-database "$apps"
  fi
  if [ -f "$apps/mimeinfo.cache" ] && cache_lists_nothing "$apps/mimeinfo.cache"; then
    rm -f "$apps/mimeinfo.cache"
    rmdir "$apps" 2>/dev/null || true
  fi
  echo "Removed brennik's file associations from $data and $config."
}

# The install noted in the build folder.
prefix=""
made=()
remove_install() {
  local manifest=$build/install_manifest.txt f record="" window="" guide="" models=""
  if [ ! -f "$manifest" ]; then
    echo "scripts/uninstall.sh: $manifest: no install is noted there (cmake --install $build notes one)" >&2
    exit 1
  fi
  # The folders the removals write: that of each file noted, and the
  # programs' own folders, each folder in them and the one above.
  local folders=()
  while IFS= read -r f || [ -n "$f" ]; do
    case $f in
      */brennik/folders) record=$f ;;
      */brennik/brennik-window) window=${f%/brennik-window} ;;
      */brennik/brennik-guide.html) guide=${f%/brennik-guide.html} ;;
      */lurvex/pic16f84.cfg) models=${f%/pic16f84.cfg} ;;
      */bin/brennik) prefix=${f%/bin/brennik} ;;
    esac
    if [ -n "$f" ] && [ -d "${f%/*}" ]; then folders+=("${f%/*}"); fi
  done < "$manifest"
  for f in "$window" "$guide" "$models"; do
    if [ -n "$f" ] && [ -d "$f" ]; then
      folders+=("${f%/*}")
      mapfile -t -O ${#folders[@]} folders < <(find "$f" -type d 2>/dev/null)
    fi
  done
  # Nothing is removed by half: where one of them may not be changed (another
  # user's install, or a Debian /usr/local/bin of group staff beside root's
  # share/brennik), the install is left whole.
  for f in "${folders[@]}"; do
    if [ ! -w "$f" ] || [ ! -x "$f" ] || [ ! -r "$f" ]; then
      echo "scripts/uninstall.sh: $f may not be changed by $(id -un), so nothing was removed: run this as" \
        "the user who installed (for /usr/local, root: su -c scripts/uninstall.sh)" >&2
      exit 1
    fi
  done
  if [ -n "$record" ] && [ -f "$record" ]; then mapfile -t made < "$record"; fi
  while IFS= read -r f || [ -n "$f" ]; do
    if [ -n "$f" ]; then rm -f -- "$f"; fi
  done < "$manifest"
  # Whatever else lies in the programs' own folders (a program compiled
  # beside an installed example) goes with them.
  for f in "$window" "$guide" "$models"; do
    if [ -n "$f" ]; then rm -rf -- "$f"; fi
  done
}

# The folders the install made, deepest first, where nothing else is left.
remove_made_folders() {
  local f
  if [ ${#made[@]} -eq 0 ]; then return 0; fi
  while IFS= read -r f || [ -n "$f" ]; do
    if [ -n "$f" ] && [ -d "$f" ]; then rmdir -- "$f" 2>/dev/null || true; fi
  done < <(printf '%s\n' "${made[@]}" | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2-)
}

if [ $associations_only = 1 ]; then
  remove_associations
else
  remove_install
  remove_associations
  remove_made_folders
  echo "Removed brennik and lurvex from ${prefix:-the prefix} (noted in $build/install_manifest.txt)."
fi

# What stays: the settings of the user running this, and their locks
# (.lurvex.lock only where a lurvex did not end normally).
kept=()
for f in Brennik.ini .Brennik.ini.lock Lurvex.ini .Lurvex.ini.lock .lurvex.lock; do
  if [ -e "$config/$f" ]; then kept+=("$config/$f"); fi
done
if [ ${#kept[@]} -gt 0 ]; then
  echo "Your settings stay, for a later install: ${kept[*]}. To remove them too:"
  printf '    rm -f'
  printf ' %q' "${kept[@]}"
  printf '\n'
fi
