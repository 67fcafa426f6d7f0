#!/usr/bin/env bash
# The close button's message (WM_DELETE_WINDOW, sent as a window manager
# does, by our own X client) at chosen moments, many times over: right after
# a key on the sheet, after a while idle on the sheet, inside an info box,
# inside the main menu, during a save's animation. With nothing unsaved a request on the sheet ends the
# editor at once with status 0; one inside another screen waits, the title
# saying so, and ends the editor as soon as the sheet is back. Not one
# request may be lost. Every step waits for the program to have taken the
# one before (zorbit --record writes each input as it is read).
set -u
ZORBIT=$1
REPLAY=$2
. "$(dirname "$0")/window_lib.sh"

start_on_a_sheet x_input
waiting_title="Zorbit - close requested - leave this screen to answer"

# Answers the info box that is up and waits until the next screen reads the
# pointer at ($1, $2).
answer_box() {
  local enters
  enters=$(grep -c '^key Enter$' "$record")
  echo "key Return" | x_send 1000
  wait_recorded "$record" '^key Enter$' $((enters + 1))
  pointer_taken "$record" "$1" "$2"
}

ends_with_zero() {
  wait_exit
  [ "$EXIT_STATUS" = 0 ] || fail "$1: the close request gave status $EXIT_STATUS, the title is \"$(window_title)\", the last input taken: $(grep -v '^#' "$record" | tail -n 4 | tr '\n' ' ')"
}

requests=0
# moment, how many times
while read -r moment times; do
  for run in $(seq 1 "$times"); do
    case_name="close $moment, run $run"
    record=$work/session-$moment-$run.txt
    start_recorded "$dir" "$record" HERO
    case $moment in
      after-key)
        answer_box 110 100
        answer_box 120 100
        # A key the sheet takes (the box moves a cell right, and the
        # pointer with it), the close request a millisecond behind it: both
        # wait together when the window moves the pointer.
        printf 'key Right\nclose\n' | x_send 1000
        ends_with_zero "$case_name"
        grep -q '^key Right$' "$record" || fail "$case_name: the key before the close was lost"
        ;;
      idle)
        answer_box 110 100
        answer_box 120 100
        printf 'pause 1500\nclose\n' | x_send 1000
        ends_with_zero "$case_name"
        ;;
      info-box)
        echo close | x_send 1000
        wait_title "^$waiting_title\$"
        answer_box 110 100
        [ "$(window_title)" = "$waiting_title" ] || fail "$case_name: the second box lost the request"
        echo "key Return" | x_send 1000
        ends_with_zero "$case_name"
        ;;
      menu)
        answer_box 110 100
        answer_box 120 100
        echo "key Escape" | x_send 1000
        pointer_taken "$record" 60 30
        echo close | x_send 1000
        wait_title "^$waiting_title\$"
        echo "key Escape" | x_send 1000
        ends_with_zero "$case_name"
        ;;
      save-animation)
        answer_box 110 100
        answer_box 120 100
        echo "key Escape" | x_send 1000
        pointer_taken "$record" 60 30
        printf 'move %s\nclick\n' "$(menu_item main "Save")" | x_send 20
        answer_box 45 10                              # its info box; the outline
        # The name prompt holds HERO: the file becomes HEROTEST.
        printf 'click\nkey t\nkey e\nkey s\nkey t\n' | x_send 20
        wait_recorded "$record" '^key t$' 2
        enters=$(grep -c '^key Enter$' "$record")
        echo "key Return" | x_send 1000
        wait_recorded "$record" '^key Enter$' $((enters + 1))
        echo close | x_send 1000
        wait_title "^$waiting_title\$"
        ends_with_zero "$case_name"
        saved=$(ls "$dir" | grep -i '^herotest\.spr$') || fail "$case_name: nothing was saved: $(ls "$dir")"
        rm -f "$dir/$saved"
        ;;
    esac
    requests=$((requests + 1))
  done
done <<'CASES'
after-key 9
idle 3
info-box 7
menu 9
save-animation 2
CASES
echo "PASSED: $requests close requests, each ended the editor as the close rules say"
