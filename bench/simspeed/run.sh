#!/usr/bin/env bash
# Assembles the benchmark programs and runs simspeed against gpsim, `runs`
# times each, on the given models (the machine is shared: read the ratios as
# a range).  Each model runs the tight loop and the mixed program of its
# family (mixed628.asm on the 16F627/628, whose registers differ).
#   bench/simspeed/run.sh [build dir] [instructions] [runs] [models...]
# The driver is built in the build folder first (a new folder becomes a
# Release build); use a Release build for figures: the driver prints the
# build type it was compiled in.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
n=${2:-50000000}
source "$here/../build_drivers.sh"
bench_build "$build" simspeed
runs=${3:-1}
shift $(($# < 3 ? $# : 3))
models=${*:-1 5 7}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for prog in tight mixed mixed628; do
  gpasm -q -o "$tmp/$prog.hex" "$here/$prog.asm" >/dev/null
done
for model in $models; do
  mixed=mixed
  [[ $model == 6 || $model == 7 ]] && mixed=mixed628
  for prog in tight $mixed; do
    for ((i = 1; i <= runs; ++i)); do
      echo "== model $model $prog ($i)"
      "$build/bench/simspeed/simspeed" --gpsim "$model" "$tmp/$prog.hex" "$n"
    done
  done
done
