#!/usr/bin/env bash
# The real window: open the pixel editor on a cell, draw a line with the
# mouse, leave, and compare an F12 screenshot with the headless run of the
# same input.
set -u
ZORBIT=$1
REPLAY=$2
. "$(dirname "$0")/window_lib.sh"

prepare_two_runs

start_x
start_zorbit "$work/window"
answer_box "$INFO_BOX_0" "info box 0"
answer_box "$INFO_BOX_6" "info box 6"
click 300 10          # cell 14: the edit menu
wait_box "$EDIT_MENU" "the edit menu"
click $(menu_item edit "Edit ")
answer_box "$INFO_BOX_3" "info box 3"
click $(tool line)
drag 22 22 139 94     # zoomed pixel (2, 2) to (15, 10) at zoom 9
click 210 10          # the small image: back to the sheet
mouse_to 30 30        # a cell that the main menu covers
key Escape
wait_box "$MAIN_MENU" "the main menu"
key F12
wait_file "$work/window/ZSHOT000.PNG" "F12 wrote no ZSHOT000.PNG"
key Escape
kill "$ZORBIT_PID"

replay_in "$work/headless" <<SCRIPT
key Enter
key Enter
click 300 10
click $(menu_item edit "Edit ")
key Enter
click $(tool line)
move 22 22
press
move 139 94
release
click 210 10
move 30 30
key Esc
shot ZSHOT000.PNG
SCRIPT
cmp "$work/window/ZSHOT000.PNG" "$work/headless/ZSHOT000.PNG" ||
  fail "the window's screenshot differs from the headless run"
echo "PASSED: the line drawn in the window's editor equals the headless run"
