#!/usr/bin/env bash
# The window's close button (Alt+F4 under openbox) never discards work:
# with nothing unsaved the editor ends at once; with unsaved changes it asks
# Quit's question with " save! " highlighted, even when the menus remember
# the second row; a close asked for inside another screen waits, with the
# title saying so, until the user is back on the sheet. The title names the
# sheet, with a "*" while there are unsaved changes.
set -u
ZORBIT=$1
REPLAY=$2
. "$(dirname "$0")/window_lib.sh"

start_on_a_sheet wm

running() { kill -0 "$ZORBIT_PID" 2>/dev/null; }

# Where the close button's question (Quit's) opens.
CLOSE_QUESTION="10 10 74 34"

# Starts the editor on HERO and answers its two boxes.
start_on_hero() {
  start_zorbit "$dir" HERO
  answer_box "$INFO_BOX_0" "info box 0"
  answer_box "$INFO_BOX_6" "info box 6"
}

# Starts the editor on HERO, makes a change (Flip x of cell 0, which the
# title marks) and opens the main menu's "load..." question.
start_changed_in_load() {
  start_on_hero
  click 10 10             # cell 0: the edit menu
  wait_box "$EDIT_MENU" "the edit menu"
  click $(menu_item edit "Flip x")
  wait_title '^\*Zorbit - HERO\.SPR$'
  key Escape
  wait_box "$MAIN_MENU" "the main menu"
  click $(menu_item main "load...")
  wait_box "$LOAD_QUESTION" "load...'s question"
}

# Nothing unsaved: the close button ends the editor at once.
start_on_hero
wait_title '^Zorbit - HERO\.SPR$'   # a sheet just loaded
close_window
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "with nothing unsaved, the close button gave status $EXIT_STATUS"

# A change, and the menus left remembering row 2 (load..., then Esc in its
# question): Enter after the close button runs Save, and the editor ends
# once the whole sheet is saved.
start_changed_in_load
key Escape              # its question, cancelled
close_window
wait_box "$CLOSE_QUESTION" "the close question"
running || fail "the close button ended the editor with unsaved changes"
key Return              # " save! ": Save begins with its info box
answer_box "1 10 313 58" "info box 2"
running || fail "Enter in the close question ended the editor: \" leave \" was highlighted"
click 310 195           # the outline on the last cell: the whole sheet
wait_box "80 70 208 102" "the name box"
key BackSpace BackSpace BackSpace BackSpace   # the name box's HERO
type_text SAVED
key Return
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "a whole save after \" save! \" gave status $EXIT_STATUS"
ls "$dir" | grep -qix SAVED.SPR || fail "\" save! \" wrote no SAVED.SPR: $(ls "$dir" | tr '\n' ' ')"

# A close asked for in the file chooser waits until the sheet is back.
start_changed_in_load
click 40 18             # "Sprite": the chooser
close_window
wait_title '^Zorbit - close requested - leave this screen to answer$'   # inside the chooser
running || fail "the close button ended the editor inside the chooser"
key Escape              # back on the sheet: the question
wait_title '^\*Zorbit - HERO\.SPR$'
wait_box "$CLOSE_QUESTION" "the close question"
key Down                # " leave "
key Return
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "\" leave \" after the waiting close gave status $EXIT_STATUS"
[ ! -e "$dir/RECOVER.SPR" ] || fail "a recovery file was written"
echo "PASSED: the close button ends, asks with \" save! \" highlighted, or waits for the sheet"
