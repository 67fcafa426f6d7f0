#!/usr/bin/env bash
# The idle cost of the real program: zorbit under Xvfb in its main loop with
# the cell box blinking, CPU time over wall time for 10 s (budget: 1 % of one
# core).   bench/idle_cpu.sh [SECONDS]
. "$(dirname "$0")/window_bench_lib.sh" zorbit zorbit
seconds="${1:-10}"
start_zorbit "$dir"
key Return
key Return
mouse_to 100 100
sleep 1

ticks() { awk '{print $14 + $15}' "/proc/$ZORBIT_PID/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
t0=$(date +%s%N)
sleep "$seconds"
after=$(ticks)
t1=$(date +%s%N)
cpu_ms=$(((after - before) * 1000 / hz))
wall_ms=$(((t1 - t0) / 1000000))
awk -v c="$cpu_ms" -v w="$wall_ms" 'BEGIN {
  printf "idle main loop: %d ms CPU over %d ms wall = %.2f %% of one core (budget 1 %%)\n", c, w, 100 * c / w }'
