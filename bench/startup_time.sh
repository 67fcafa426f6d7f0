#!/usr/bin/env bash
# Start-up to the first shown frame of the real window, under Xvfb, in an
# empty directory (the first run: ZORBIT.INI and DEFAULT.PAL are created) and
# again with them present.   bench/startup_time.sh [RUNS]
. "$(dirname "$0")/window_bench_lib.sh" startup_driver bench/startup_driver
runs="${1:-10}"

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
printf 'first run (creates ZORBIT.INI, DEFAULT.PAL): %d.%03d ms\n' $((first / 1000)) $((first % 1000))
printf 'later runs (%d): median %d.%03d ms, min %d.%03d ms, max %d.%03d ms (budget 150 ms)\n' \
  "$runs" $((median / 1000)) $((median % 1000)) $((min / 1000)) $((min % 1000)) \
  $((max / 1000)) $((max % 1000))
