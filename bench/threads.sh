#!/bin/sh
# Wall-clock and processor seconds (user + system) of
# whole runs of lumo with -extra at LUMO_THREADS=1, 2, 4, 8 and unset (every
# core), on pd_start.bsp, pd_change_dest_unlit.bsp and the grid of 8 x 8
# rooms; the median of RUNS runs each, the thread counts taken in turn so
# that the machine's drift touches them alike. Pauses after warnings are cut
# to nothing (a preloaded nanosleep). Prints one Markdown row per map and
# count with the speed-up of the wall-clock time over one thread, after a
# line with the machine's cores and load.
#
#   bench/threads.sh [-n RUNS] [BUILD_DIR]   (default 5 runs, build; needs lumo and lumo-mapbuild)
#   SHARED_MAPS=DIR overrides ../shared/maps.
set -eu

runs=5
if [ "${1:-}" = -n ]; then runs=$2; shift 2; fi
build=${1:-build}
case $build in /*) ;; *) build=$PWD/$build ;; esac
here=$(cd "$(dirname "$0")" && pwd)
shared=${SHARED_MAPS:-$here/../../shared/maps}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -shared -fPIC -o "$work/no_sleep.so" "$here/../tools/compare/no_sleep.c"
"$here/scaling.sh" --scene 8 > "$work/rooms.scene"
"$build/lumo-mapbuild" "$work/rooms.scene" "$work/64 rooms.bsp" > /dev/null

# One run: prints its wall-clock and processor seconds.
run() {  # map, threads ("" for unset)
  cp "$1" "$work/map.bsp"
  chmod u+w "$work/map.bsp"
  if [ -n "$2" ]; then export LUMO_THREADS="$2"; else unset LUMO_THREADS; fi
  start=$(date +%s%N)
  (cd "$work" && LD_PRELOAD="$work/no_sleep.so" /usr/bin/time -f "%U %S" -o "$work/time" \
    "$build/lumo" -extra map.bsp > /dev/null 2>&1 < /dev/null) || true
  end=$(date +%s%N)
  awk -v ns=$((end - start)) '{ printf "%.3f %.2f\n", ns / 1e9, $1 + $2 }' "$work/time"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "$(nproc) cores usable, load average $(cut -d' ' -f1-3 /proc/loadavg) before the runs"
echo
echo "| map | threads | wall s | processor s | speed-up |"
echo "|---|---:|---:|---:|---:|"
counts="1 2 4 8 default"
for map in "$shared/pd_start.bsp" "$shared/pd_change_dest_unlit.bsp" "$work/64 rooms.bsp"; do
  for count in $counts; do : > "$work/times.$count"; done
  r=0
  while [ "$r" -lt "$runs" ]; do
    for count in $counts; do
      threads=$count
      [ "$count" = default ] && threads=""
      run "$map" "$threads" >> "$work/times.$count"
    done
    r=$((r + 1))
  done
  one=$(cut -d' ' -f1 "$work/times.1" | median)
  for count in $counts; do
    wall=$(cut -d' ' -f1 "$work/times.$count" | median)
    cpu=$(cut -d' ' -f2 "$work/times.$count" | median)
    echo "| $(basename "$map") | $count | $wall | $cpu | $(awk -v a="$one" -v b="$wall" 'BEGIN { printf "%.2f", a / b }') |"
  done
done
