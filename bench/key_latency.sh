#!/usr/bin/env bash
# Key to screen in the real window under Xvfb: Esc on the sheet opens the
# main menu and Esc in the menu closes it again, sent by our own X client
# (tests/window/x_input.cpp) half a second apart; for each key the time until the
# program reads it and until the first frame that shows a change (the
# program's own stamps), and until the window's pixels, read back from the X
# server by the same client, show it (the first read that saw the change).
#   bench/key_latency.sh [KEYS]
. "$(dirname "$0")/window_bench_lib.sh" input_probe bench/input_probe x_input
keys="${1:-40}"
start_zorbit "$dir"
answer_box "$INFO_BOX_0" "info box 0"
answer_box "$INFO_BOX_6" "info box 6"
mouse_to 100 100
# Our own probe of the window's pixels, read back from the X server: a
# rectangle inside the menu's box, clear of the sheet's blink and the pointer.
for _ in $(seq 1 "$keys"); do
  echo "key Escape"
  echo "pause 500"
done | sed '1i watch 12 12 60 20' | "$build/tests/x_input" "$WINDOW" 1000 >"$dir/.sent" || fail "x_input failed"
wait_taken "key Esc" $((keys - 1))   # every key sent is taken
[ $((keys % 2)) -eq 1 ] && key Escape # the menu closed again
quit_and_leave
python3 "$here/bench/input_timing.py" keys "$dir/.sent" "$dir/.stdout"
