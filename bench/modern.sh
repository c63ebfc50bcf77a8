#!/bin/sh
# Wall-clock seconds, processor seconds (user + system) and peak memory of
# whole runs of lumo in the classic model and with -modern, on every shared
# map and on the courtyard scene, at LUMO_THREADS=1 and unset (every core),
# without and with -extra. Each cell is the best of RUNS runs, the two models
# taken in turn so that the machine's drift touches them alike. Runs have
# LUMO_PAUSE=0 and standard input from /dev/null. Prints one Markdown row per
# map, thread count and mode, after a line with the machine's cores and load;
# then the courtyard with parts of its light taken away (lamps and minimum
# light only; a sharp sun; the soft sun; the sky light alone), -modern at one
# thread.
#
#   bench/modern.sh [-n RUNS] [BUILD_DIR]   (default 5 runs, build; needs lumo and lumo-mapbuild)
#   SHARED_MAPS=DIR overrides ../shared/maps.
#
# Columns: wall seconds of each model and their ratio (modern over classic),
# processor seconds of each model (of the run with the best wall time), and
# the largest peak resident memory of the modern runs in MiB. A map that lumo
# refuses (status other than 0) shows the status instead of figures.
set -eu

runs=5
if [ "${1:-}" = -n ]; then runs=$2; shift 2; fi
build=${1:-build}
case $build in /*) ;; *) build=$PWD/$build ;; esac
here=$(cd "$(dirname "$0")" && pwd)
shared=${SHARED_MAPS:-$here/../../shared/maps}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/lumo-mapbuild" "$here/../examples/courtyard.scene" "$work/courtyard.bsp" > /dev/null

. "$here/whole_run.sh"

echo "$(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg) at the start; best of $runs runs"
echo
echo "| map | threads | mode | classic wall (s) | modern wall (s) | modern / classic | classic processor (s) | modern processor (s) | modern peak (MiB) |"
echo "|---|---:|---|---:|---:|---:|---:|---:|---:|"
for map in "$shared"/*.bsp "$work/courtyard.bsp"; do
  for threads in 1 ""; do
    for mode in "" -extra; do
      : > "$work/classic"
      : > "$work/modern"
      r=0
      while [ "$r" -lt "$runs" ]; do
        run "$map" "$threads" "$mode" >> "$work/classic"
        run "$map" "$threads" "-modern $mode" >> "$work/modern"
        r=$((r + 1))
      done
      set -- $(best "$work/classic") $(best "$work/modern")
      name=$(basename "$map" .bsp)
      if [ "$4" -ne 0 ] || [ "$8" -ne 0 ]; then
        echo "| $name | ${threads:-all} | ${mode:-normal} | status $4 | status $8 | - | - | - | - |"
        continue
      fi
      ratio=$(awk -v c="$1" -v m="$5" 'BEGIN { if (c > 0) printf "%.2f", m / c; else print "-" }')
      mib=$(awk -v k="$7" 'BEGIN { printf "%.1f", k / 1024 }')
      echo "| $name | ${threads:-all} | ${mode:-normal} | $1 | $5 | $ratio | $2 | $6 | $mib |"
    done
  done
done

# Where the courtyard's time goes: the scene with parts of its world's light
# taken away, -modern at one thread.
scene=$here/../examples/courtyard.scene
sed 's/ _sunlight 200 _sun_mangle "30 -55 0" _sunlight2 60 _sunlight_penumbra 3//' "$scene" > "$work/lamps.scene"
sed 's/ _sunlight2 60//' "$scene" > "$work/sun.scene"
sed 's/ _sunlight2 60 _sunlight_penumbra 3//' "$scene" > "$work/sharp-sun.scene"
sed 's/ _sunlight 200 _sun_mangle "30 -55 0"//; s/ _sunlight_penumbra 3//' "$scene" > "$work/sky.scene"
echo
echo "| courtyard with | -modern wall (s) | -modern -extra wall (s) |"
echo "|---|---:|---:|"
for part in lamps sharp-sun sun sky; do
  "$build/lumo-mapbuild" "$work/$part.scene" "$work/$part.bsp" > /dev/null
  row="| $part |"
  for mode in "" -extra; do
    : > "$work/part"
    r=0
    while [ "$r" -lt "$runs" ]; do
      run "$work/$part.bsp" 1 "-modern $mode" >> "$work/part"
      r=$((r + 1))
    done
    set -- $(best "$work/part")
    row="$row $1 |"
  done
  echo "$row"
done
