#!/usr/bin/env bash
# Dragging a line in the pixel editor of the real window under Xvfb, the
# pointer moved by our own X client (tests/window/x_input.cpp) at a steady rate:
# moves sent and read a second, frames shown a second, and the time from a
# move to the frame that shows it.   bench/drag_fps.sh [RATE] [MOVES]
. "$(dirname "$0")/window_bench_lib.sh" input_probe bench/input_probe x_input
rate="${1:-500}"
moves="${2:-1000}"
start_zorbit "$dir"
answer_box "$INFO_BOX_0" "info box 0"
answer_box "$INFO_BOX_6" "info box 6"
click 150 100         # a cell in the middle: the edit menu
wait_box "$EDIT_MENU" "the edit menu"
click $(menu_item edit "Edit ")
answer_box "$INFO_BOX_3" "info box 3"
click $(tool line)
releases=$(taken_count "release left")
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
wait_taken "release left" "$releases"   # the drag's end is taken
click 210 10          # back to the sheet
quit_and_leave
python3 "$here/bench/input_timing.py" drag "$dir/.sent" "$dir/.stdout"
