#!/usr/bin/env bash
# Dragging a line in the pixel editor of the real window under Xvfb, the
# pointer moved by our own X client (tests/window/x_input.cpp) at a steady rate:
# moves sent and read a second, frames shown a second, and the time from a
# move to the frame that shows it.   bench/drag_fps.sh [RATE] [MOVES]
. "$(dirname "$0")/window_bench_lib.sh" input_probe bench/input_probe x_input
rate="${1:-500}"
moves="${2:-1000}"
start_zorbit "$dir"
key Return
key Return
click 150 100         # a cell in the middle: the edit menu
click 40 25           # "Edit "
key Return            # info box 3
click 220 76          # the line tool
# Every point of the drag differs, so that each frame tells which move it
# shows: rows across the zoomed view, left to right and back.
{
  echo "move 5 5"
  echo "pause 300"
  echo "down"
  echo "pause 300"
  awk -v n="$moves" 'BEGIN {
    for (i = 0; i < n; ++i) {
      row = int(i / 171); k = i % 171
      x = row % 2 == 0 ? 5 + k : 175 - k
      printf "move %d %d\n", x, 10 + 12 * row
    } }'
  echo "pause 300"
  echo "up"
} | "$build/tests/x_input" "$WINDOW" "$rate" >"$dir/.sent" || fail "x_input failed"
sleep 0.4
click 210 10          # back to the sheet
quit_and_leave
python3 "$here/bench/input_timing.py" drag "$dir/.sent" "$dir/.stdout"
