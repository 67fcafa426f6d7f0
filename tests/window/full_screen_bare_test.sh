#!/usr/bin/env bash
# Full screen on a bare X server, where nobody answers a full-screen request
# and the window has to cover the screen itself: the whole picture 4:3 full
# screen, the window back as it was, and odd window sizes
# (full_screen_steps.sh).
set -u
ZORBIT=$1
REPLAY=$2
. "$(dirname "$0")/full_screen_steps.sh"

start_x
full_screen_round bare
echo "PASSED: bare: full screen and back, and odd sizes, keep the whole picture 4:3"
