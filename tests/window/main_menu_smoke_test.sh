#!/usr/bin/env bash
# The real window: start in an empty directory, close the info boxes, open
# the main menu, take an F12 screenshot, then Quit with " leave ". The
# screenshot must equal the headless run of the same input, and the editor
# must end with status 0.
set -u
ZORBIT=$1
REPLAY=$2
. "$(dirname "$0")/window_lib.sh"

prepare_two_runs

start_x
start_zorbit "$work/window"
answer_box "$INFO_BOX_0" "info box 0"
answer_box "$INFO_BOX_6" "info box 6"
mouse_to 30 30        # a cell that the main menu covers
key Escape            # the main menu
wait_box "$MAIN_MENU" "the main menu"
key F12
wait_file "$work/window/ZSHOT000.PNG" "F12 wrote no ZSHOT000.PNG"
key Down              # from item 7 (remembered from info box 6) to Quit
key Return
wait_box "10 10 74 34" "the Quit question"
key Down              # " leave "
key Return
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "the editor's exit status was $EXIT_STATUS"

cat >"$work/script" <<'SCRIPT'
key Enter
key Enter
move 30 30
key Esc
shot ZSHOT000.PNG
SCRIPT
(cd "$work/headless" && "$REPLAY" "$work/script") || fail "the replay failed"
cmp "$work/window/ZSHOT000.PNG" "$work/headless/ZSHOT000.PNG" ||
  fail "the window's screenshot differs from the headless run"
for f in ZORBIT.INI DEFAULT.PAL; do
  if [ -f "$work/headless/$f" ]; then
    cmp "$work/window/$f" "$work/headless/$f" || fail "$f differs between the two runs"
  fi
done
echo "PASSED: the window's main menu equals the headless run; exit status 0"
