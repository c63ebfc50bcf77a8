#!/bin/sh
# Relights every shared map with the classic model (no option) and with
# -modern, and prints a Markdown table of how each agrees with the light the
# map shipped with, as lumo-agreement measures it (shipped map first, relit
# copy second). The shipped maps are only read; the copies are lit in a
# temporary folder that is removed afterwards.
#
#   tools/compare/agreement_table.sh LUMO AGREEMENT [SHARED_MAPS [OPTIONS]]
#
# Columns: the map; the faces compared (two counts, classic / modern, when
# the models leave style 0 first on different faces); the correlation and the
# brightness ratio for each model; and the two chroma correlations of the
# modern model's colour light against the shipped colour (n/a where either
# has none). OPTIONS, when given, are added to the modern model's run (for
# example "-scale 0.5"). A map that lumo cannot light, or that
# lumo-agreement refuses, shows which failed and its status.
set -eu

absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
lumo=$(absolute "$1")
agreement=$(absolute "$2")
shared=$(absolute "${3:-$(dirname "$0")/../../../shared/maps}")
options=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints "faces|correlation|ratio|chroma-r|chroma-g" of the map relit with
# the given options.
measure() {  # shipped map, options
  folder=$work/run
  rm -rf "$folder"
  mkdir "$folder"
  cp "$1" "$folder/map.bsp"
  chmod u+w "$folder/map.bsp"
  set +e
  (cd "$folder" && LUMO_PAUSE=0 "$lumo" $2 map.bsp > stdout 2> stderr < /dev/null)
  status=$?
  set -e
  if [ "$status" -ne 0 ]; then
    echo "-|lumo failed (status $status)|-|-|-"
    return
  fi
  set +e
  figures=$("$agreement" "$1" "$folder/map.bsp" 2> "$folder/agreement_error")
  status=$?
  set -e
  if [ "$status" -ne 0 ]; then
    echo "-|lumo-agreement failed (status $status)|-|-|-"
    return
  fi
  echo "$figures" | awk '{ print $2 "|" $4 "|" $6 "|" $8 "|" $10 }'
}

echo "| map | faces compared | classic correlation | classic ratio | modern correlation | modern ratio | modern chroma-r | modern chroma-g |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|"
for map in "$shared"/*.bsp; do
  classic=$(measure "$map" "")
  modern=$(measure "$map" "-modern $options")
  IFS='|'
  set -- $classic $modern
  unset IFS
  faces=$1
  [ "$1" = "$6" ] || faces="$1 / $6"
  echo "| $(basename "$map" .bsp) | $faces | $2 | $3 | $7 | $8 | $9 | ${10} |"
done
