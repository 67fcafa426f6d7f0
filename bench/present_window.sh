#!/usr/bin/env bash
# Our CPU time for showing one frame in the real window under Xvfb, at each
# window size given (default 960x720 and 1920x1440), beside two memcpys of
# the window's bytes timed in the same process (present_driver): buffer to
# buffer in a tight loop, and into the window's own memory once a refresh at
# the presents' pace, as a whole frame is painted.
#   bench/present_window.sh [FRAMES] [WIDTHxHEIGHT ...]
# Xvfb has no graphics card: this is the processor path. The X server's copy
# of the pixels to its screen is reported apart, as its CPU over the run.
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
  mkfifo "$dir/go"
  (cd "$dir" && exec "$ZORBIT" "$w" "$h" "$frames" <"$dir/go") >"$dir/.out" 2>&1 &
  ZORBIT_PID=$!
  exec 3>"$dir/go"
  for _ in $(seq 1 100); do grep -q ready "$dir/.out" && break; sleep 0.1; done
  window=$(xdotool search --onlyvisible --name '^Zorbit$' | head -n 1)
  [ -n "$window" ] || { echo "no window for $size"; cat "$dir/.out"; exit 1; }
  xdotool windowsize "$window" "$w" "$h"
  sleep 0.5
  shown=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
  x0=$(cpu_us "$XVFB_PID")
  t0=$(date +%s%N)
  echo go >&3
  wait "$ZORBIT_PID"
  x1=$(cpu_us "$XVFB_PID")
  t1=$(date +%s%N)
  exec 3>&-
  rm -f "$dir/go"
  ZORBIT_PID=
  echo "window $shown: $(grep -v ready "$dir/.out")"
  awk -v x=$((x1 - x0)) -v t=$(((t1 - t0) / 1000)) 'BEGIN {
    printf "  X server over the run: %.1f %% of one core\n", 100 * x / t }'
done
