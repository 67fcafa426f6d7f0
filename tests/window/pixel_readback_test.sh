#!/usr/bin/env bash
# Our X client's read-back of the window's pixels (x_input's watch), which
# the key-to-screen measurement times with: after a key it must see the
# pixels change where the key's effect shows (Esc opening the main menu, and
# opening it again), and must not where nothing changes (the same menu
# closing, watched far from it), within a generous time and whatever the
# machine's load.
set -u
ZORBIT=$1
REPLAY=$2
. "$(dirname "$0")/window_lib.sh"

need_x_input
work=$(mktemp -d)
trap 'stop_x; rm -rf "$work"' EXIT
start_x
start_zorbit "$work"
answer_box "$INFO_BOX_0" "info box 0"
answer_box "$INFO_BOX_6" "info box 6"
mouse_to 100 100 # clear of the watched rectangles

# One key under one watch; prints x_input's report of the read-back.
watched_key() {
  printf 'watch %s\nkey %s\n' "$1" "$2" | "$X_INPUT" "$WINDOW" 1000 | grep -E '^(shown|unseen) ' ||
    fail "x_input reported no read-back"
}
# Inside the menu's box, clear of the sheet's blinking box; far from the box.
inside="12 12 60 20 10000"
outside="200 150 230 160 500"

report=$(watched_key "$inside" Escape)
[[ $report == shown* ]] || fail "the menu's opening was not read back: $report"
wait_box "$MAIN_MENU" "the main menu"
report=$(watched_key "$outside" Escape)
[[ $report == unseen* ]] || fail "a change was read back where nothing changed: $report"
wait_no_box "$MAIN_MENU" "the main menu"
report=$(watched_key "$inside" Escape)
[[ $report == shown* ]] || fail "the menu's second opening was not read back: $report"
wait_box "$MAIN_MENU" "the main menu"

key Down # from item 7 (remembered from info box 6) to Quit
key Return
wait_box "10 10 74 34" "the Quit question"
key Down # " leave "
last_key Return
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "the editor's exit status was $EXIT_STATUS"
echo "PASSED: the read-back saw the menu open twice and nothing change far from it"
