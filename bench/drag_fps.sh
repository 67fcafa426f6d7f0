#!/usr/bin/env bash
# Frames shown per second while a line is dragged in the pixel editor of the
# real window under Xvfb: 200 pointer moves 5 ms apart, then the release.
#   bench/drag_fps.sh
. "$(dirname "$0")/window_bench_lib.sh" drag_driver bench/drag_driver
start_zorbit "$dir"
key Return
key Return
click 150 100         # a cell in the middle: the edit menu
click 40 25           # "Edit "
key Return            # info box 3
click 220 76          # the line tool
drag 5 5 175 175 200  # corner to corner of the 20 x 20 frame's view
click 210 10          # back to the sheet
key Escape
key Down
key Return
key Down
key Return            # Quit, " leave "
wait_exit
# The clicks on the menus count as very short drags; the long one is ours.
awk '$2 > 0.5 { printf "drag of 200 moves in %.2f s (%.1f moves a second): %d frames shown, %.1f per second\n", $2, 200 / $2, $1, $1 / $2 }' "$dir/.stdout"
