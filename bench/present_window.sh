#!/usr/bin/env bash
# Our CPU time for showing one frame in the real window under Xvfb, at each
# window size given (default 960x720 and 1920x1440), beside the floor and
# the baselines timed in the same process, taking turns (present_driver): a
# write-only fill of the picture's place in the window's memory, a memcpy of
# the window's bytes into it (both sent to the X server as a present sends
# its rows), the same rectangle sent unchanged, and a memcpy from one buffer
# to another in a tight loop; for each, the X server's CPU a frame as well.
#   bench/present_window.sh [FRAMES] [WIDTHxHEIGHT ...]
# Xvfb has no graphics card: this is the processor path. Its CPU over the
# whole run is printed too.
export XVFB_SCREEN=2048x1536x24
. "$(dirname "$0")/window_bench_lib.sh" present_driver bench/present_driver
frames="${1:-300}"
shift
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(960x720 1920x1440)

cpu_us() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%d", n / 1000}'; }

for size in "${sizes[@]}"; do
  w=${size%x*}
  h=${size#*x}
  # The driver reads "go" from one pipe and writes to another, so that its
  # "ready" is waited for, not looked for again and again.
  mkfifo "$dir/go" "$dir/out"
  (cd "$dir" && ZORBIT_X_SERVER_PID=$XVFB_PID exec "$ZORBIT" "$w" "$h" "$frames" <"$dir/go" >"$dir/out" 2>&1) &
  ZORBIT_PID=$!
  exec 3>"$dir/go" 4<"$dir/out"
  said=
  while IFS= read -r -t 20 line <&4 && [ "$line" != ready ]; do said+="$line"$'\n'; done
  window=$(xdotool search --onlyvisible --name '^Zorbit$' | head -n 1)
  [ "$line" = ready ] && [ -n "$window" ] || { echo "no window for $size"; printf %s "$said"; exit 1; }
  xdotool windowsize --sync "$window" "$w" "$h"
  shown=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
  x0=$(cpu_us "$XVFB_PID")
  t0=$(date +%s%N)
  echo go >&3
  wait "$ZORBIT_PID"
  x1=$(cpu_us "$XVFB_PID")
  t1=$(date +%s%N)
  exec 3>&-
  said+=$(cat <&4)
  exec 4<&-
  rm -f "$dir/go" "$dir/out"
  ZORBIT_PID=
  echo "window $shown: $said"
  awk -v x=$((x1 - x0)) -v t=$(((t1 - t0) / 1000)) 'BEGIN {
    printf "  X server over the run: %.1f %% of one core\n", 100 * x / t }'
done
