#!/bin/sh
# What lighting on several threads costs beside the work it shares out:
# whole runs of lumo with -extra at LUMO_THREADS=1, 2, 4, 8 and unset (every
# core) on pd_start.bsp and pd_change_dest_unlit.bsp, each the median of RUNS
# runs of processor seconds as the kernel counts them (user and system,
# `perf stat`, in milliseconds), the counts taken in turn; then the futex
# calls of one run each (`strace -c -f`). Pauses after warnings are cut to
# nothing (a preloaded nanosleep). Prints Markdown rows, after a line with
# the machine's cores and load.
#
#   bench/sync_cost.sh [-n RUNS] [LUMO]   (default 7 runs, build/lumo; needs perf and strace)
#   SHARED_MAPS=DIR overrides ../shared/maps.
set -eu

runs=7
if [ "${1:-}" = -n ]; then runs=$2; shift 2; fi
lumo=${1:-build/lumo}
case $lumo in /*) ;; *) lumo=$PWD/$lumo ;; esac
here=$(cd "$(dirname "$0")" && pwd)
shared=${SHARED_MAPS:-$here/../../shared/maps}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -shared -fPIC -o "$work/no_sleep.so" "$here/../tools/compare/no_sleep.c"

counts="1 2 4 8 all"
setcount() { if [ "$1" = all ]; then unset LUMO_THREADS; else export LUMO_THREADS="$1"; fi; }

# One run: wall, user and system milliseconds.
run() {  # map, count
  cp "$1" "$work/map.bsp"
  chmod u+w "$work/map.bsp"
  setcount "$2"
  (cd "$work" && LD_PRELOAD="$work/no_sleep.so" perf stat -x, -e duration_time,user_time,system_time \
    -o "$work/stat" "$lumo" -extra map.bsp > /dev/null 2>&1 < /dev/null) || true
  awk -F, '/duration_time/ { w = $1 } /user_time/ { u = $1 } /system_time/ { s = $1 }
           END { printf "%.2f %.2f %.2f\n", w / 1e6, u / 1e6, s / 1e6 }' "$work/stat"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "$(nproc) cores online, load average $(cut -d' ' -f1 /proc/loadavg) at the start"
echo
echo "| map | threads | wall ms | user ms | system ms | processor ms | futex calls |"
echo "|---|---:|---:|---:|---:|---:|---:|"
for name in pd_start pd_change_dest_unlit; do
  map="$shared/$name.bsp"
  [ -r "$map" ] || { echo "| $name | missing | | | | | |"; continue; }
  for count in $counts; do : > "$work/$count"; done
  for round in $(seq "$runs"); do
    for count in $counts; do run "$map" "$count" >> "$work/$count"; done
  done
  for count in $counts; do
    wall=$(cut -d' ' -f1 "$work/$count" | median)
    user=$(cut -d' ' -f2 "$work/$count" | median)
    system=$(cut -d' ' -f3 "$work/$count" | median)
    processor=$(awk '{ print $2 + $3 }' "$work/$count" | median)
    cp "$map" "$work/map.bsp"
    chmod u+w "$work/map.bsp"
    setcount "$count"
    futex=$(cd "$work" && LD_PRELOAD="$work/no_sleep.so" strace -f -c -e trace=futex "$lumo" -extra map.bsp 2>&1 \
      > /dev/null < /dev/null | awk '$NF == "futex" { print $4 }')
    echo "| $name | $count | $wall | $user | $system | $processor | ${futex:-0} |"
  done
done
