# Sourced by the benchmarks that time whole runs of lumo: run and best,
# which read $work (a folder of the script's own) and $build (the build
# folder with lumo in it).

# One run: prints "wall processor peak-KiB status". time(1) puts a line
# about a failed status before its figures, so only the last line counts.
run() {  # map, threads ("" for unset), options
  cp "$1" "$work/map.bsp"
  chmod u+w "$work/map.bsp"
  if [ -n "$2" ]; then export LUMO_THREADS="$2"; else unset LUMO_THREADS; fi
  set +e
  start=$(date +%s%N)
  # shellcheck disable=SC2086
  (cd "$work" && LUMO_PAUSE=0 /usr/bin/time -f "%U %S %M" -o "$work/time" \
    "$build/lumo" $3 map.bsp > /dev/null 2>&1 < /dev/null)
  status=$?
  end=$(date +%s%N)
  set -e
  awk -v ns=$((end - start)) -v status="$status" \
    'END { printf "%.3f %.2f %d %d\n", ns / 1e9, $1 + $2, $3, status }' "$work/time"
}

# The best wall time of the runs in a file, with that run's processor
# seconds, the largest peak memory of them all and the last status.
best() {
  sort -n "$1" | awk 'NR == 1 { wall = $1; cpu = $2 } { if ($3 > peak) peak = $3; status = $4 }
    END { printf "%s %s %d %d\n", wall, cpu, peak, status }'
}
