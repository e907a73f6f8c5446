#!/usr/bin/env bash
# Machine instructions per simulated step, independent of the machine's load:
# runs simspeed under callgrind for N and for 1 instruction and divides the
# difference by the steps.  Each model runs the programs of programs/
# (PROGRAMS picks them), assembled for it.
#
# With --gpsim, gpsim runs under callgrind too, headless, on the same HEX file
# for the cycle count simspeed reached in N instructions and in 1000; the
# difference over N - 1000 is gpsim's count per simulated instruction (its
# start-up falls out).  The ratio gpsim/lurvex of those counts is the figure
# to compare; wall-clock figures come from run.sh.
#   bench/simspeed/count.sh [--gpsim] [build dir] [instructions] [models...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
withgpsim=0
if [[ ${1:-} == --gpsim ]]; then
  withgpsim=1
  shift
fi
build=${1:-build}
n=${2:-300000}
source "$here/../build_drivers.sh"
bench_build "$build" simspeed
shift $(($# < 2 ? $# : 2))
models=${*:-1 5 7}
chips=(16f83 16f84 16f873 16f874 16f876 16f877 16f627 16f628)
short=1000
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
simspeed=$build/bench/simspeed/simspeed
irefs() {
  valgrind --tool=callgrind --callgrind-out-file="$tmp/cg.out" "$@" 2>&1 | sed -n 's/.*I *refs: *//p' | tr -d ,
}
# The cycles simspeed's run of $3 instructions takes.
cycles() {
  "$simspeed" --rounds 1 "$3" "$1:$2" | sed -n 's/.* instructions, \([0-9]*\) cycles.*/\1/p'
}
gpsimrefs() {
  printf 'break c %s\nrun\nquit\n' "$3" >"$tmp/run.stc"
  irefs gpsim -i -p "p${chips[$1]}" "$2" -c "$tmp/run.stc"
}
for model in $models; do
  for prog in ${PROGRAMS:-tight ports mixed untuned aside}; do
    hex=$tmp/$prog-${chips[$model]}.hex
    gpasm -q -I "$here/programs" -p "${chips[$model]}" -o "$hex" "$here/programs/$prog.asm" >/dev/null
    full=$(irefs "$simspeed" --rounds 1 "$n" "$model:$hex")
    base=$(irefs "$simspeed" --rounds 1 1 "$model:$hex")
    ours=$(( (full - base) / (n - 1) ))
    if (( ! withgpsim )); then
      echo "model $model $prog: $ours instructions per step"
      continue
    fi
    gfull=$(gpsimrefs "$model" "$hex" "$(cycles "$model" "$hex" "$n")")
    gbase=$(gpsimrefs "$model" "$hex" "$(cycles "$model" "$hex" "$short")")
    theirs=$(( (gfull - gbase) / (n - short) ))
    ratio=$(awk -v a="$theirs" -v b="$ours" 'BEGIN { printf "%.2f", a / b }')
    echo "model $model (${chips[$model]}) $prog: lurvex $ours, gpsim $theirs instructions per step; gpsim/lurvex $ratio"
  done
done
