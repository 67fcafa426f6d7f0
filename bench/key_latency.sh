#!/usr/bin/env bash
# Key to screen in the real window under Xvfb: Esc on the sheet opens the
# main menu and Esc in the menu closes it again, sent by our own X client
# (tests/window/x_input.cpp) half a second apart; for each key the time until the
# program reads it and until the first frame that shows a change.
#   bench/key_latency.sh [KEYS]
. "$(dirname "$0")/window_bench_lib.sh" input_probe bench/input_probe x_input
keys="${1:-40}"
start_zorbit "$dir"
key Return
key Return
mouse_to 100 100
for _ in $(seq 1 "$keys"); do
  echo "key Escape"
  echo "pause 500"
done | "$build/tests/x_input" "$WINDOW" 1000 >"$dir/.sent" || fail "x_input failed"
[ $((keys % 2)) -eq 1 ] && key Escape # the menu closed again
quit_and_leave
python3 "$here/bench/input_timing.py" keys "$dir/.sent" "$dir/.stdout"
