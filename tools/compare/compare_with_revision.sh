#!/bin/sh
# Builds lumo as it was at a git revision and requires the same outputs from
# it and from the lumo of BUILD_DIR on every shared map, example scene and
# room grid in the three modes (see compare_binaries.sh). For a change that
# must leave every output as it was.
#
#   tools/compare/compare_with_revision.sh REVISION [BUILD_DIR]   (default: build)
set -eu

revision=$1
build=${2:-build}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
case $build in /*) ;; *) build=$PWD/$build ;; esac
[ -x "$build/lumo" ] || { echo "compare_with_revision.sh: $build/lumo is missing; build it first" >&2; exit 1; }

old=$(mktemp -d)
trap 'rm -rf "$old"' EXIT
git -C "$root" archive "$revision" | tar -x -C "$old"
cmake -S "$old" -B "$old/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$old/configure.log"
cmake --build "$old/build" -j "$(nproc)" --target lumo lumo-mapbuild > "$old/build.log"
# The scenes are built by the old map builder, so both binaries light the
# very same files.
"$here/compare_binaries.sh" "$old/build/lumo" "$build/lumo" "$old/build/lumo-mapbuild" "$root/../shared/maps"
