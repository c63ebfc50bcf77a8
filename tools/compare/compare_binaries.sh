#!/bin/sh
# Runs two lumo binaries on the same maps and requires the same outputs from
# both: the map file, the log and standard output (elapsed times left out)
# and the exit status. The maps: every shared map, the example scenes and the
# room grids of bench/scaling.sh, each in the classic model's three modes and
# with a distance scale, and in the modern model in the same four modes; and a
# few damaged files for the error paths. Pauses after warnings are cut to
# nothing (a preloaded nanosleep), which changes no output.
#
#   tools/compare/compare_binaries.sh OLD_LUMO NEW_LUMO MAPBUILD [SHARED_MAPS]
#
# MAPBUILD builds every scene once, and both binaries light those very files:
# give the newest builder, which reads every scene of this tree.
set -eu

absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
old=$(absolute "$1")
new=$(absolute "$2")
mapbuild=$(absolute "$3")
shared=${4:-$(dirname "$0")/../../../shared/maps}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cc -shared -fPIC -o "$work/no_sleep.so" "$here/no_sleep.c"

mkdir "$work/inputs"
for map in "$shared"/*.bsp; do cp "$map" "$work/inputs/"; done
for scene in "$here"/../../examples/*.scene; do
  "$mapbuild" "$scene" "$work/inputs/scene_$(basename "$scene" .scene).bsp" >/dev/null
done
for side in 1 2 4 8; do
  sh "$here/../../bench/scaling.sh" --scene "$side" > "$work/grid_$side.scene"
  "$mapbuild" "$work/grid_$side.scene" "$work/inputs/grid_$side.bsp" >/dev/null
done
# Damaged files: one cut short, one of another version.
head -c 100 "$shared/brick01.bsp" > "$work/inputs/damaged_short.bsp"
{ printf '\036\000\000\000'; tail -c +5 "$shared/brick01.bsp"; } > "$work/inputs/damaged_version.bsp"
chmod u+w "$work"/inputs/*

run() {  # binary, input, mode, folder
  mkdir -p "$4"
  cp "$2" "$4/map.bsp"
  set +e
  (cd "$4" && LD_PRELOAD="$work/no_sleep.so" "$1" $3 map.bsp > stdout 2> stderr < /dev/null; echo $? > status)
  set -e
  for file in map.log stdout; do
    [ -f "$4/$file" ] && sed -i 's/Elapsed time: [0-9:]*/Elapsed time: ?/; s/Aborting compile after [0-9:]*/Aborting compile after ?/' "$4/$file"
  done
}

compared=0
differed=0
for input in "$work"/inputs/*.bsp; do
  name=$(basename "$input" .bsp)
  for mode in "" -extra -fast "-dist 2" -modern "-modern -extra" "-modern -fast" "-modern -dist 2"; do
    label="$name ${mode:-normal}"
    # One folder per mode: the options' spaces become underscores, so
    # "-modern -extra" gets a folder of its own beside "-modern" and "-extra".
    folder=$(echo "$name$mode" | tr ' ' '_')
    [ ! -e "$work/new/$folder" ] || { echo "compare_binaries.sh: two runs share the folder $folder" >&2; exit 1; }
    run "$old" "$input" "$mode" "$work/old/$folder" &
    run "$new" "$input" "$mode" "$work/new/$folder" &
    wait
    compared=$((compared + 1))
    if diff -r "$work/old/$folder" "$work/new/$folder" > "$work/diff" 2>&1; then
      echo "same      $label ($(cat "$work/new/$folder/status"))"
    else
      differed=$((differed + 1))
      echo "DIFFERENT $label"
      head -20 "$work/diff"
    fi
  done
done
echo "$compared runs compared, $differed differ"
[ "$differed" -eq 0 ]
