#!/usr/bin/env bash
# Test helper: installs the build into a fresh prefix, checks the files are
# there and starts both installed programs offscreen with settings of their own.
set -u
build=$1
prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "install failed" >&2; exit 1; }
fail=0
for f in bin/brennik bin/lurvex share/brennik/brennik-guide.html share/lurvex/pic16f84.cfg \
         share/lurvex/pic16f877.cfg share/lurvex/examples/adc.bas share/lurvex/examples/timer0.lst \
         share/lurvex/examples/rb0int.lst share/applications/brennik.desktop \
         share/applications/lurvex.desktop share/icons/hicolor/scalable/apps/brennik.svg \
         share/icons/hicolor/scalable/apps/lurvex.svg; do
  [ -e "$prefix/$f" ] || { echo "missing $f" >&2; fail=1; }
done
# Nothing beside the installed programs but the programs.
[ "$(ls "$prefix/bin")" = "$(printf 'brennik\nlurvex')" ] || { echo "unexpected files in bin" >&2; ls "$prefix/bin" >&2; fail=1; }
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/brennik.desktop" "$prefix/share/applications/lurvex.desktop" || fail=1
fi
run="$prefix/run"
mkdir -p "$run/config" "$run/runtime"
chmod 700 "$run/runtime"
for program in brennik lurvex; do
  XDG_CONFIG_HOME="$run/config" XDG_RUNTIME_DIR="$run/runtime" \
    "$(dirname "$0")/starts_offscreen.sh" "$prefix/bin/$program" || { echo "$program did not start" >&2; fail=1; }
done
exit $fail
