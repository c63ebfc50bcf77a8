#!/bin/sh
# Wall-clock seconds, processor seconds and peak memory of whole runs of
# lumo in the classic model and with -modern on a copy of each map whose
# world carries the keys of KEYS (default "_bounce 1 _dirt 1"), on every
# shared map and on the courtyard scene, at LUMO_THREADS=1 and unset (every
# core). Each cell is the best of RUNS runs, the two taken in turn. Runs have
# LUMO_PAUSE=0 and standard input from /dev/null. Prints one Markdown row per
# map and thread count.
#
#   bench/second_half.sh [-n RUNS] [BUILD_DIR]   (default 3 runs, build; needs lumo, lumo-mapbuild, lumo-addkeys)
#   SHARED_MAPS=DIR overrides ../shared/maps; KEYS="K V ..." the world keys.
set -eu

runs=3
if [ "${1:-}" = -n ]; then runs=$2; shift 2; fi
build=${1:-build}
case $build in /*) ;; *) build=$PWD/$build ;; esac
here=$(cd "$(dirname "$0")" && pwd)
shared=${SHARED_MAPS:-$here/../../shared/maps}
keys=${KEYS:-_bounce 1 _dirt 1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/lumo-mapbuild" "$here/../examples/courtyard.scene" "$work/courtyard.bsp" > /dev/null

. "$here/whole_run.sh"

echo "$(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg) at the start; best of $runs runs; world keys: $keys"
echo
echo "| map | threads | classic wall (s) | with the keys, -modern wall (s) | ratio | classic processor (s) | -modern processor (s) | -modern peak (MiB) |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|"
for map in "$shared"/*.bsp "$work/courtyard.bsp"; do
  name=$(basename "$map" .bsp)
  # shellcheck disable=SC2086
  set -- $keys
  pairs=""
  while [ $# -ge 2 ]; do pairs="$pairs --world $1 $2"; shift 2; done
  # shellcheck disable=SC2086
  if ! "$build/lumo-addkeys" "$map" "$work/keyed.bsp" $pairs 2> "$work/addkeys_error"; then
    echo "| $name | | lumo cannot read it: $(cat "$work/addkeys_error") | | | | | |"
    continue
  fi
  for threads in 1 ""; do
    : > "$work/classic"
    : > "$work/modern"
    i=0
    while [ $i -lt "$runs" ]; do
      run "$map" "$threads" "" >> "$work/classic"
      run "$work/keyed.bsp" "$threads" "-modern" >> "$work/modern"
      i=$((i + 1))
    done
    set -- $(best "$work/classic") $(best "$work/modern")
    if [ "$4" -ne 0 ] || [ "$8" -ne 0 ]; then
      echo "| $name | ${threads:-all} | status $4 | status $8 | | | | |"
      continue
    fi
    awk -v n="$name" -v t="${threads:-all}" -v cw="$1" -v cc="$2" -v mw="$5" -v mc="$6" -v mp="$7" \
      'BEGIN { printf "| %s | %s | %.3f | %.3f | %.1f | %.2f | %.2f | %.1f |\n", n, t, cw, mw, mw / cw, cc, mc, mp / 1024 }'
  done
done
