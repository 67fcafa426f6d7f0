#!/usr/bin/env bash
# The real window killed by SIGKILL (nothing of the program runs after it)
# at three moments: on the sheet after a flip, in the pixel editor in the
# middle of a stroke, in the colour view after a replacement. Before the
# kill the hidden recovery copy must come to hold, byte for byte, what the
# headless run of the same input keeps in its own; after it a new start in
# the same directory keeps that copy as RECOVER.SPR, asks about it after the
# greeting boxes, and "open" shows the work as the headless run shows it.
set -u
ZORBIT=$1
REPLAY=$2
. "$(dirname "$0")/window_lib.sh"

prepare_two_runs
start_x

# The question about kept work after the greeting boxes, for RECOVER.SPR.
KEPT_QUESTION="10 10 186 58"

# The one hidden copy in directory $1.
copy_in() { ls -A "$1" | grep '^\.zorbit-recover-[0-9]*\.SPR$' | head -n 1; }

# Waits up to 10 s for the window's copy to equal the file $2; fails with $1.
wait_copy() {
  local copy
  for _ in $(seq 1 100); do
    copy=$(copy_in "$dir")
    [ -n "$copy" ] && cmp -s "$dir/$copy" "$2" && return 0
    sleep 0.1
  done
  fail "$1: the window's recovery copy never held the headless run's work"
}

# The steps of each moment, as the window's input and as a replay script.
window_steps() {
  case $1 in
    sheet)
      click 10 10       # cell 0: the edit menu
      wait_box "$EDIT_MENU" "the edit menu"
      click $(menu_item edit "Flip x")
      ;;
    editor)
      click 300 10      # cell 14
      wait_box "$EDIT_MENU" "the edit menu"
      click $(menu_item edit "Edit ")
      answer_box "$INFO_BOX_3" "info box 3"
      mouse_to 22 22
      button down
      mouse_to 100 60
      ;;
    colours)
      click 300 10      # cell 14
      wait_box "$EDIT_MENU" "the edit menu"
      click $(menu_item edit "Color")
      answer_box "$INFO_BOX_4" "info box 4"
      click 209 95      # colour 1 in place of the selected one
      ;;
  esac
}

replay_steps() {
  case $1 in
    sheet) printf 'click 10 10\nclick %s\n' "$(menu_item edit "Flip x")" ;;
    editor)
      printf 'click 300 10\nclick %s\nkey Enter\nmove 22 22\npress\nmove 100 60\n' \
        "$(menu_item edit "Edit ")"
      ;;
    colours) printf 'click 300 10\nclick %s\nkey Enter\nclick 209 95\n' "$(menu_item edit "Color")" ;;
  esac
}

for moment in sheet editor colours; do
  dir=$work/window/$moment
  headless=$work/headless/$moment
  mkdir -p "$dir" "$headless"
  write_sheet "$dir/HERO.SPR" 20
  cp "$dir/HERO.SPR" "$headless/HERO.SPR"
  # The headless run ends where the window is killed; its copy stays.
  { printf 'key Enter\nkey Enter\n'; replay_steps "$moment"; printf 'wait 1.1\n'; } |
    replay_in "$headless" HERO
  expected=$headless/$(copy_in "$headless")
  [ -f "$expected" ] || fail "$moment: the headless run kept no copy"

  start_zorbit "$dir" HERO
  answer_box "$INFO_BOX_0" "info box 0"
  answer_box "$INFO_BOX_6" "info box 6"
  window_steps "$moment"
  wait_copy "$moment" "$expected"
  killed=$ZORBIT_PID
  kill -KILL "$ZORBIT_PID"
  wait_exit
  [ "$EXIT_STATUS" = 137 ] || fail "$moment: the exit status was $EXIT_STATUS"
  xdotool mouseup 1

  start_zorbit "$dir"
  [ -f "$dir/.zorbit-recover-$killed.SPR" ] && fail "$moment: the killed run's copy is still hidden"
  cmp -s "$dir/RECOVER.SPR" "$expected" || fail "$moment: RECOVER.SPR is not the copy"
  grep -q 'RECOVER.SPR' "$dir/.stdout" || fail "$moment: the terminal was not told"
  answer_box "$INFO_BOX_0" "info box 0"
  answer_box "$INFO_BOX_6" "info box 6"
  answer_box "$KEPT_QUESTION" "the question about the kept work"   # Enter: open it now
  wait_title '^Zorbit - RECOVER\.SPR$'
  mouse_to 30 30
  key Escape            # the main menu: no blinking box in the shot
  wait_box "$MAIN_MENU" "the main menu"
  key F12
  wait_file "$dir/ZSHOT000.PNG" "$moment: F12 wrote no ZSHOT000.PNG"
  key Escape
  kill "$ZORBIT_PID"
  wait_exit

  # The same start on the headless machine: an ended run's copy, opened.
  opened=$work/headless/$moment-opened
  mkdir "$opened"
  ended=$(bash -c 'echo $$')
  cp "$expected" "$opened/.zorbit-recover-$ended.SPR"
  printf 'key Enter\nkey Enter\nkey Enter\nmove 30 30\nkey Esc\nshot ZSHOT000.PNG\n' |
    replay_in "$opened"
  cmp "$dir/ZSHOT000.PNG" "$opened/ZSHOT000.PNG" ||
    fail "$moment: the opened work differs from the headless run's"
done
echo "PASSED: killed on the sheet, in the pixel editor and in the colour view, the work is offered again"
