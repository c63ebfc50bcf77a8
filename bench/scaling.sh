#!/bin/sh
# Lights generated maps of 1, 4, 16 and 64 rooms in the three modes (normal,
# -extra, -fast) and prints one Markdown table row per map: rooms, faces,
# lights, then the seconds of each mode.
#
#   bench/scaling.sh [BUILD_DIR]     (default: build; needs lumo and lumo-mapbuild)
#   bench/scaling.sh --scene SIDE    prints the scene of SIDE x SIDE rooms
set -eu

# Rooms of 256 x 256 x 192 units in a side x side grid, 16-unit walls with a
# doorway between neighbours, a pillar and two lights in every room.
write_scene() {
  side=$1
  awk -v side="$side" 'BEGIN {
    pitch = 272; size = side * pitch - 16
    printf "world 0 0 0 %d %d 192\n", size, size
    for (i = 1; i < side; i++) {
      w = i * pitch - 16
      for (j = 0; j < side; j++) {
        a = j * pitch; b = a + 256; m = a + 128
        # wall across x with a doorway, and one across y
        printf "box %d %d 0 %d %d 192\n", w, a, w + 16, m - 40
        printf "box %d %d 0 %d %d 192\n", w, m + 40, w + 16, b
        printf "box %d %d 112 %d %d 192\n", w, m - 40, w + 16, m + 40
        printf "box %d %d 0 %d %d 192\n", a, w, m - 40, w + 16
        printf "box %d %d 0 %d %d 192\n", m + 40, w, b, w + 16
        printf "box %d %d 112 %d %d 192\n", m - 40, w, m + 40, w + 16
        # the corner post between four rooms
        printf "box %d %d 0 %d %d 192\n", w, w, w + 16, w + 16
      }
    }
    for (i = 0; i < side; i++) {
      for (j = 0; j < side; j++) {
        x = i * pitch; y = j * pitch
        printf "box %d %d 0 %d %d 144\n", x + 112, y + 144, x + 144, y + 176
        printf "light %d %d 160 300\n", x + 64, y + 64
        printf "light %d %d 96 250 angle 1\n", x + 200, y + 200
      }
    }
  }'
}

if [ "${1:-}" = --scene ]; then
  write_scene "$2"
  exit 0
fi

build=${1:-build}
lumo=$build/lumo
mapbuild=$build/lumo-mapbuild
for tool in "$lumo" "$mapbuild"; do
  [ -x "$tool" ] || { echo "scaling.sh: $tool is missing; build it first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds() {
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 </dev/null || { echo "scaling.sh: failed: $*" >&2; exit 1; }
  end=$(date +%s.%N)
  echo "$start $end" | awk '{ printf "%.2f", $2 - $1 }'
}

echo "| rooms | faces | lights | normal (s) | -extra (s) | -fast (s) |"
echo "|---:|---:|---:|---:|---:|---:|"
for side in 1 2 4 8; do
  rooms=$((side * side))
  write_scene "$side" > "$work/rooms$rooms.scene"
  summary=$("$mapbuild" "$work/rooms$rooms.scene" "$work/rooms$rooms.bsp")
  faces=$(echo "$summary" | sed -n 's/.*: \([0-9]*\) faces.*/\1/p')
  lights=$(echo "$summary" | sed -n 's/.* \([0-9]*\) lights$/\1/p')
  row="| $rooms | $faces | $lights |"
  for mode in "" -extra -fast; do
    cp "$work/rooms$rooms.bsp" "$work/run.bsp"
    # shellcheck disable=SC2086
    row="$row $(seconds "$lumo" $mode "$work/run.bsp") |"
  done
  echo "$row"
done
