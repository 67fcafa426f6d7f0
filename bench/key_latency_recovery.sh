#!/usr/bin/env bash
# Key to screen in the real window under Xvfb while the recovery copy is
# being written, beside the same session with the copy off: each round
# flips cell 0 of a loaded sheet (the edit menu, "Flip x"), so that the work
# changes and a copy is handed to the writer, then 300 ms later sends Esc
# (the main menu opens) and Esc (it closes), timed as key_latency.sh times
# them. Three runs of ROUNDS rounds each, in one go: the copy off, the copy
# on a fast disk, the copy on a slow disk (ZORBIT_TEST_SLOW_DISK_MS=500:
# every write of the copy first waits half a second, so the keys come while
# it is in flight).
#   bench/key_latency_recovery.sh [ROUNDS]
. "$(dirname "$0")/window_bench_lib.sh" input_probe bench/input_probe x_input
rounds="${1:-30}"
base=$dir
for run in off fast slow; do
  dir=$base/$run
  mkdir -p "$dir"
  write_sheet "$dir/HERO.SPR" 20
  case $run in
    off) export ZORBIT_PROBE_NO_RECOVERY_COPY=1 ZORBIT_TEST_SLOW_DISK_MS=0 ;;
    fast) export ZORBIT_PROBE_NO_RECOVERY_COPY=0 ZORBIT_TEST_SLOW_DISK_MS=0 ;;
    slow) export ZORBIT_PROBE_NO_RECOVERY_COPY=0 ZORBIT_TEST_SLOW_DISK_MS=500 ;;
  esac
  start_zorbit "$dir" HERO
  answer_box "$INFO_BOX_0" "info box 0"
  answer_box "$INFO_BOX_6" "info box 6"
  flip_x=$(menu_item edit "Flip x")
  # Each write of the copy renames a new file over it: the inode numbers
  # and change times (in nanoseconds, as inode numbers come back) the
  # copy's name was seen with, every 20 ms, count the copies written.
  (while [ ! -e "$dir/.rounds-done" ]; do
    stat -c '%i %z' "$dir"/.zorbit-recover-*.SPR 2>/dev/null
    sleep 0.02
  done | sort -u | wc -l >"$dir/.copies") &
  watcher=$!
  for _ in $(seq 1 "$rounds"); do
    printf 'move 10 10\nclick\npause 300\nmove %s\nclick\npause 300\n' "$flip_x"
    printf 'move 200 150\nkey Escape\npause 300\nkey Escape\npause 300\n'
  done | "$build/tests/x_input" "$WINDOW" 1000 >"$dir/.sent" || fail "x_input failed"
  wait_taken "key Esc" $((2 * rounds - 1))   # every key sent is taken
  touch "$dir/.rounds-done"
  wait "$watcher"
  quit_and_leave
  echo "recovery copy $run: $(cat "$dir/.copies") copies written in $rounds rounds"
  python3 "$here/bench/input_timing.py" keys "$dir/.sent" "$dir/.stdout"
done
