#!/usr/bin/env bash
# Machine instructions per simulated step, independent of the machine's load:
# runs simspeed under callgrind for N and for 1 instruction and divides the
# difference by the steps (simspeed runs each program three times).  Each
# model runs the tight loop and the mixed program of its family.
#   bench/simspeed/count.sh [build dir] [instructions] [models...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
n=${2:-300000}
shift $(($# < 2 ? $# : 2))
models=${*:-1 5 7}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
refs() {
  valgrind --tool=callgrind --callgrind-out-file="$tmp/cg.out" "$build/bench/simspeed/simspeed" "$1" "$2" "$3" 2>&1 \
    | sed -n 's/.*I *refs: *//p' | tr -d ,
}
for prog in tight mixed mixed628; do
  gpasm -q -o "$tmp/$prog.hex" "$here/$prog.asm" >/dev/null
done
for model in $models; do
  mixed=mixed
  [[ $model == 6 || $model == 7 ]] && mixed=mixed628
  for prog in tight $mixed; do
    full=$(refs "$model" "$tmp/$prog.hex" "$n")
    base=$(refs "$model" "$tmp/$prog.hex" 1)
    echo "model $model $prog: $(( (full - base) / (3 * n) )) instructions per step"
  done
done
