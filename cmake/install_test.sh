#!/usr/bin/env bash
# Test helper: installs the build into a fresh prefix, checks the files are
# there and starts both installed programs offscreen with settings of their own.
set -u
build=$1
prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "install failed" >&2; exit 1; }
fail=0
for f in bin/brennik bin/lurvex libexec/brennik/brennik-window share/brennik/brennik-guide.html share/lurvex/pic16f84.cfg \
         share/lurvex/pic16f877.cfg share/lurvex/examples/adc.bas share/lurvex/examples/timer0.lst \
         share/lurvex/examples/rb0int.lst share/applications/brennik.desktop \
         share/applications/lurvex.desktop share/icons/hicolor/scalable/apps/brennik.svg \
         share/icons/hicolor/scalable/apps/lurvex.svg; do
  [ -e "$prefix/$f" ] || { echo "missing $f" >&2; fail=1; }
done
# Nothing beside the installed programs but the programs (brennik's window
# program is in libexec).
[ "$(ls "$prefix/bin")" = "$(printf 'brennik\nlurvex')" ] || { echo "unexpected files in bin" >&2; ls "$prefix/bin" >&2; fail=1; }
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/brennik.desktop" "$prefix/share/applications/lurvex.desktop" || fail=1
else
  echo "desktop-file-validate is not installed (scripts/install-deps.sh installs it)" >&2
  fail=1
fi
# --help names the guide the installed program opens (by its real path).
guide="$(cd "$prefix" && pwd -P)/share/brennik/brennik-guide.html"
"$prefix/bin/brennik" --help | grep -qxF "  $guide" ||
  { echo "installed brennik --help does not name $guide" >&2; fail=1; }
run="$prefix/run"
mkdir -p "$run/config" "$run/runtime"
chmod 700 "$run/runtime"
for program in brennik lurvex; do
  XDG_CONFIG_HOME="$run/config" XDG_RUNTIME_DIR="$run/runtime" \
    "$(dirname "$0")/starts_offscreen.sh" "$prefix/bin/$program" || { echo "$program did not start" >&2; fail=1; }
done
# A conversion without the window runs in brennik itself; a run with a device
# action starts the window program from libexec (it fails here: no port).
printf ':0400000001020304F2\n:00000001FF\n' > "$run/in.hex"
(cd "$run" && XDG_CONFIG_HOME="$run/config" XDG_RUNTIME_DIR="$run/runtime" \
   "$prefix/bin/brennik" -i -t67 -lin.hex -sout) || { echo "installed conversion failed" >&2; fail=1; }
grep -q '^:1000000001020304FF3F' "$run/out.hex" || { echo "installed conversion wrote no image" >&2; fail=1; }
(cd "$run" && XDG_CONFIG_HOME="$run/config" XDG_RUNTIME_DIR="$run/runtime" LD_DEBUG=files \
   "$prefix/bin/brennik" -i -t67 -r 2>&1 | grep -q 'file=libQt6Widgets') ||
  { echo "installed brennik did not start its window program" >&2; fail=1; }
exit $fail
