#!/bin/sh
# Processor seconds (perf's task-clock: user + system) of whole runs of one or more lumo
# binaries on every shared map in the three modes, each run repeated and the
# binaries taken in turn, so that the machine's drift touches them alike.
# Pauses after warnings cost no processor time; they are cut to nothing (a
# preloaded nanosleep) so that a map with many warnings does not take minutes.
# Prints one Markdown row per map and mode with the median seconds of each
# binary.
#
#   bench/processor_time.sh [-n RUNS] [-c CPU] [-i] LUMO [LUMO...]   (default 5 runs)
#   SHARED_MAPS=DIR overrides ../shared/maps.
#
# On a shared machine the seconds drift by a tenth from one minute to the
# next; -i counts the instructions each run executes instead (callgrind,
# one run each), which is the same from run to run whatever the machine
# is doing, and shows differences far below what the seconds can.
set -eu

runs=5
cpu=""
instructions=""
while [ $# -gt 0 ]; do
  case $1 in
    -n) runs=$2; shift 2 ;;
    -c) cpu=$2; shift 2 ;;
    -i) instructions=yes; runs=1; shift ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { echo "usage: processor_time.sh [-n RUNS] [-c CPU] [-i] LUMO [LUMO...]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
binaries=""
for binary in "$@"; do
  case $binary in /*) ;; *) binary=$PWD/$binary ;; esac
  binaries="$binaries $binary"
done
# shellcheck disable=SC2086
set -- $binaries
shared=${SHARED_MAPS:-$here/../../shared/maps}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -shared -fPIC -o "$work/no_sleep.so" "$here/../tools/compare/no_sleep.c"

pin() { if [ -n "$cpu" ]; then taskset -c "$cpu" "$@"; else "$@"; fi; }

# One run: prints its processor seconds.
seconds() {  # binary, map, mode
  cp "$2" "$work/map.bsp"
  chmod u+w "$work/map.bsp"
  # shellcheck disable=SC2086
  (cd "$work" && LD_PRELOAD="$work/no_sleep.so" pin perf stat -x, -e task-clock -o "$work/time" "$1" $3 map.bsp \
    > /dev/null 2>&1 < /dev/null) || true
  awk -F, '/task-clock/ { printf "%.4f\n", $1 / 1000 }' "$work/time"
}

# One run under callgrind: prints the instructions it executed.
instructions() {  # binary, map, mode
  cp "$2" "$work/map.bsp"
  chmod u+w "$work/map.bsp"
  # shellcheck disable=SC2086
  (cd "$work" && LD_PRELOAD="$work/no_sleep.so" valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    --log-file="$work/callgrind" "$1" $3 map.bsp > /dev/null 2>&1 < /dev/null) || true
  sed -n 's/.*Collected : //p' "$work/callgrind"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

header="| map | mode |"
rule="|---|---|"
for binary in "$@"; do header="$header $binary |"; rule="$rule---:|"; done
echo "$header"
echo "$rule"
for map in "$shared"/*.bsp; do
  for mode in "" -extra -fast; do
    i=0
    for binary in "$@"; do : > "$work/times.$i"; i=$((i + 1)); done
    r=0
    while [ "$r" -lt "$runs" ]; do
      i=0
      for binary in "$@"; do
        if [ -n "$instructions" ]; then
          instructions "$binary" "$map" "$mode" >> "$work/times.$i"
        else
          seconds "$binary" "$map" "$mode" >> "$work/times.$i"
        fi
        i=$((i + 1))
      done
      r=$((r + 1))
    done
    row="| $(basename "$map") | ${mode:-normal} |"
    i=0
    for binary in "$@"; do
      row="$row $(median < "$work/times.$i") |"
      i=$((i + 1))
    done
    echo "$row"
  done
done
