#!/usr/bin/env bash
# Assembles the benchmark programs (programs/*.asm) for each model given,
# checks that this simulator and gpsim end each of them in the same state,
# then runs simspeed with gpsim on every program: each round runs every
# model's program in turn, and the figures are medians over the rounds.
# The first model of the list is the one the others are compared with.
#   bench/simspeed/run.sh [build dir] [instructions] [rounds] [models...]
# Programs: tight (a counting loop), ports (PORTB writes), mixed, untuned
# (the mixes nobody tunes for) and aside (kept apart from tuning).  The end
# state is compared with the Timer0 interrupt off (-D NOINT): gpsim takes an
# interrupt a cycle apart from this simulator, after which the two diverge.
# The driver is built in the build folder first (a new folder becomes a
# Release build, the one to take figures in); PROGRAMS picks programs.
# PIN=n runs the driver, and gpsim with it, on core n alone (taskset);
# ROTATE=1 runs each round on one core, ours and gpsim's runs alike, the
# next round on the next core (simspeed --rotate; give as many rounds as
# there are cores to visit each once); by default they run where the
# scheduler puts them.  Each ratio is printed
# twice: of the medians, and the median of each round's ratio ("paired").
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-release}
n=${2:-20000000}
rounds=${3:-5}
source "$here/../build_drivers.sh"
bench_build "$build" simspeed
shift $(($# < 3 ? $# : 3))
models=${*:-1 5 7}
programs=${PROGRAMS:-tight ports mixed untuned aside}
chips=(16f83 16f84 16f873 16f874 16f876 16f877 16f627 16f628)
simspeed=$build/bench/simspeed/simspeed
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for model in $models; do
  chip=${chips[$model]}
  for prog in $programs; do
    gpasm -q -I "$here/programs" -p "$chip" -o "$tmp/$prog-$chip.hex" "$here/programs/$prog.asm" >/dev/null
    gpasm -q -I "$here/programs" -D NOINT=1 -p "$chip" -o "$tmp/check-$prog-$chip.hex" "$here/programs/$prog.asm" >/dev/null
  done
done
pin=()
[[ -n ${PIN:-} ]] && pin=(taskset -c "$PIN")
rotate=()
[[ -n ${ROTATE:-} ]] && rotate=(--rotate)
echo "load: $(uptime)"
echo "pinned: ${PIN:-no}; rotated: ${ROTATE:-no}"
status=0
for prog in $programs; do
  timed=() checked=()
  for model in $models; do
    timed+=("$model:$tmp/$prog-${chips[$model]}.hex")
    checked+=("$model:$tmp/check-$prog-${chips[$model]}.hex")
  done
  "$simspeed" --check --rounds 1 2000000 "${checked[@]}" >/dev/null || { echo "== $prog: end states differ"; status=1; }
  echo "== $prog"
  "${pin[@]}" "$simspeed" --gpsim "${rotate[@]}" --rounds "$rounds" "$n" "${timed[@]}" | sed "s|$tmp/||"
done
echo "load: $(uptime)"
exit $status
