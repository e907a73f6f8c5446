#!/usr/bin/env bash
# Counts the instructions of whole processes, imagetool and brennik's
# unattended run (-i) against srec_cat, for the same 64 K image conversions.
# Instruction counts do not depend on what else the machine is doing, unlike
# the wall-clock figures of imagespeed.
#   bench/imagespeed/instructions.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
tool=$(realpath "$build/tools/imagetool/imagetool")
brennik=$(realpath "$build/programmer/app/ui/brennik")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
python3 -c "import random; random.seed(1); open('img.bin','wb').write(bytes(random.randrange(256) for _ in range(65536)))"
srec_cat img.bin -binary -o img.hex -intel -obs 16

count() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null | sed -n 's/.*refs: *//p' | tr -d ','; }

printf '%-40s %14s %14s %7s\n' case imagetool srec_cat ratio
row() {
    local what=$1 ours theirs
    ours=$(count "$tool" save 49 "$2" "$3" out "$4")
    theirs=$(count srec_cat "$3" "$5" -o out "$6")
    printf '%-40s %14s %14s %6.1fx\n' "$what" "$ours" "$theirs" "$(python3 -c "print($theirs / $ours)")"
}
row "read Intel HEX, write binary" 1 img.hex bin -intel -binary
row "read binary, write Intel HEX" 3 img.bin hex -binary -intel

# brennik -i with settings of its own (a 24C512, no first start) and no display.
mkdir -p config runtime
chmod 700 runtime
printf '[Settings]\nProgrammer=0\nPort=Com1\nDevice=49\nProgging=0\n' > config/Brennik.ini
unset QT_QPA_PLATFORM DISPLAY
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
ours=$(count "$brennik" -i -ft3 -limg.bin -sout.hex)
theirs=$(count srec_cat img.bin -binary -o out -intel)
printf '%-40s %14s %14s %6.1fx\n' "brennik -i -ft3 -limg.bin -sout.hex" "$ours" "$theirs" "$(python3 -c "print($theirs / $ours)")"
printf '%-40s %14s\n' "brennik -i alone" "$(count "$brennik" -i)"
