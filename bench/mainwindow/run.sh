#!/bin/sh
# Start-up time of the main window (process start to shown and idle) and
# resident memory at idle, median of N runs (default 15), on the display in
# $DISPLAY or, without one, the offscreen platform.
#   bench/mainwindow/run.sh build/bench/mainwindow/mainwindow_startup [N]
set -eu
bin=${1:?path to mainwindow_startup}
runs=${2:-15}
cfg=$(mktemp -d)
trap 'rm -rf "$cfg"' EXIT
mkdir -p "$cfg/config"
# Seeded settings: a PIC with data memory, so both views and the panel are filled.
printf '[Settings]\nProgrammer=0\nPort=Com1\nDevice=67\n' > "$cfg/config/Brennik.ini"
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
times=""
rss=""
exec_us=""
phases=""
i=0
while [ "$i" -lt "$runs" ]; do
  start=$(date +%s%N)
  out=$(XDG_CONFIG_HOME="$cfg/config" "$bin")
  idle=$(echo "$out" | awk '{print $2}')
  times="$times $(( (idle - start) / 1000 ))"
  rss="$rss $(echo "$out" | awk '{print $4}')"
  main=$(echo "$out" | awk '{print $6}')
  exec_us="$exec_us $(( (main - start) / 1000 ))"
  phases="$phases
$(echo "$out" | awk '{print "  app", $8, "window", $10, "FormCreate", $12, "show+paint", $14}')"
  i=$((i + 1))
done
median() { echo "$@" | tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "start-up to idle: median $(median $times) us (runs:$times)"
echo "of which process start to main(): median $(median $exec_us) us"
echo "phases in us (per run):$phases"
echo "resident memory at idle: median $(median $rss) kB"
