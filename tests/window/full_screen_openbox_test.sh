#!/usr/bin/env bash
# Full screen under a window manager (openbox), which answers the request: the
# whole picture 4:3 full screen, the window back as it was, and odd window
# sizes (full_screen_steps.sh). Then the same once the manager has been
# killed, which leaves its announcement on the root window behind: the editor
# must see that nobody answers any more.
set -u
ZORBIT=$1
REPLAY=$2
. "$(dirname "$0")/full_screen_steps.sh"

start_x
# A client that keeps the X server from starting afresh, which would clear
# the root window's properties, when the last other client has gone.
xprop -root -spy >/dev/null 2>&1 &
holder=$!
start_wm
full_screen_round openbox

kill -KILL "$WM_PID"
wait "$WM_PID" 2>/dev/null
WM_PID=
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' ||
  fail "the killed manager left no announcement behind"
full_screen_round openbox-killed
kill "$holder"
echo "PASSED: openbox, and after it was killed: full screen and back, and odd sizes, keep the whole picture 4:3"
