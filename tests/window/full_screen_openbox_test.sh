#!/usr/bin/env bash
# Full screen under a window manager (openbox), which answers the request: the
# whole picture 4:3 full screen, the window back as it was, and odd window
# sizes (full_screen_steps.sh).
set -u
ZORBIT=$1
REPLAY=$2
. "$(dirname "$0")/full_screen_steps.sh"

start_x
start_wm
full_screen_round openbox
echo "PASSED: openbox: full screen and back, and odd sizes, keep the whole picture 4:3"
