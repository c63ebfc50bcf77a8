#!/bin/sh
# Builds lumo as it was at a git revision and requires the same outputs from
# it and from the lumo of BUILD_DIR on every shared map, example scene and
# room grid in every mode of compare_binaries.sh. For a change that must
# leave every output as it was.
#
#   tools/compare/compare_with_revision.sh REVISION [BUILD_DIR]   (default: build)
#
# JOBS (default: every core) sets the old build's parallel jobs.
set -eu

revision=$1
build=${2:-build}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
case $build in /*) ;; *) build=$PWD/$build ;; esac
for program in lumo lumo-mapbuild; do
  [ -x "$build/$program" ] || { echo "compare_with_revision.sh: $build/$program is missing; build it first" >&2; exit 1; }
done

old=$(mktemp -d)
trap 'rm -rf "$old"' EXIT
git -C "$root" archive "$revision" | tar -x -C "$old"
cmake -S "$old" -B "$old/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$old/configure.log"
cmake --build "$old/build" -j "${JOBS:-$(nproc)}" --target lumo > "$old/build.log"
# The scenes are this tree's and are built by this tree's map builder alone:
# an older builder cannot read the scene lines added since, and both
# binaries must light the very same files.
"$here/compare_binaries.sh" "$old/build/lumo" "$build/lumo" "$build/lumo-mapbuild" "$root/../shared/maps"
