#!/bin/sh
# Processor seconds (user + system) of whole runs of one or more lumo
# binaries on every shared map in the three modes, each run repeated and the
# binaries taken in turn, so that the machine's drift touches them alike.
# Pauses after warnings cost no processor time and are left as they are.
# Prints one Markdown row per map and mode with the median seconds of each
# binary.
#
#   bench/processor_time.sh [-n RUNS] [-c CPU] LUMO [LUMO...]   (default 5 runs)
#   SHARED_MAPS=DIR overrides ../shared/maps.
set -eu

runs=5
cpu=""
while [ $# -gt 0 ]; do
  case $1 in
    -n) runs=$2; shift 2 ;;
    -c) cpu=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { echo "usage: processor_time.sh [-n RUNS] [-c CPU] LUMO [LUMO...]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
shared=${SHARED_MAPS:-$here/../../shared/maps}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pin() { if [ -n "$cpu" ]; then taskset -c "$cpu" "$@"; else "$@"; fi; }

# One run: prints user + system seconds.
seconds() {  # binary, map, mode
  cp "$2" "$work/map.bsp"
  chmod u+w "$work/map.bsp"
  # shellcheck disable=SC2086
  (cd "$work" && pin /usr/bin/time -f "%U %S" -o "$work/time" "$1" $3 map.bsp > /dev/null 2>&1 < /dev/null) || true
  awk '{ printf "%.3f\n", $1 + $2 }' "$work/time"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

header="| map | mode |"
rule="|---|---|"
for binary in "$@"; do header="$header $(basename "$(dirname "$binary")")/$(basename "$binary") s |"; rule="$rule---:|"; done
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
        seconds "$binary" "$map" "$mode" >> "$work/times.$i"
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
