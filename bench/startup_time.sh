#!/usr/bin/env bash
# Start-up to the first shown frame of the real window, under Xvfb: the first
# run in a directory of sprite files (it creates ZORBIT.INI and DEFAULT.PAL),
# then RUNS more with them present.   bench/startup_time.sh [RUNS] [FILES]
# FILES (default 0) sprite files are made first (growth_driver make).
. "$(dirname "$0")/window_bench_lib.sh" startup_driver bench/startup_driver growth_driver
runs="${1:-10}"
files="${2:-0}"
[ "$files" -gt 0 ] && "$build/bench/growth_driver" make "$dir" "$files"

measure() {
  local start end
  start=$(date +%s%N)
  end=$(cd "$dir" && "$build/bench/startup_driver")
  echo $(((end - start) / 1000))
}

first=$(measure)
times=()
for _ in $(seq 1 "$runs"); do times+=("$(measure)"); done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
min=$(echo "$sorted" | head -n1)
max=$(echo "$sorted" | tail -n1)
printf '%d files: first run (creates ZORBIT.INI, DEFAULT.PAL): %d.%03d ms\n' "$files" \
  $((first / 1000)) $((first % 1000))
printf '%d files: later runs (%d): median %d.%03d ms, min %d.%03d ms, max %d.%03d ms\n' \
  "$files" "$runs" $((median / 1000)) $((median % 1000)) $((min / 1000)) $((min % 1000)) \
  $((max / 1000)) $((max % 1000))
