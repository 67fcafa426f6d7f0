#!/usr/bin/env bash
# Keys and clicks sent at a steady pace by our own X client: every one is
# taken, none twice. Arrow keys on the sheet (each moves the pointer to the
# next cell, which the window carries out with a warp of the real pointer)
# and clicks on pixels of the pixel editor, each checked in the recording
# that zorbit --record writes as the program reads its input.
set -u
ZORBIT=$1
REPLAY=$2
. "$(dirname "$0")/window_lib.sh"

start_on_a_sheet x_input

record=$work/session.txt
start_recorded "$dir" "$record" HERO
for n in 1 2; do
  echo "key Return" | x_send 1000
  wait_recorded "$record" '^key Enter$' "$n"
  pointer_taken "$record" $((100 + 10 * n)) 100
done

# 48 arrow keys, 25 a second, round a square of two cells a side.
keys=$(for _ in $(seq 1 6); do printf '%s\n' Right Right Down Down Left Left Up Up; done)
sed 's/^/key /' <<<"$keys" | x_send 25

# Into the pixel editor of the cell under the pointer, then 30 clicks, 8 a
# second, each on another pixel of the zoomed view. The edit menu's reading
# of the pointer also says that every key before it has been taken.
echo click | x_send 1000                    # the edit menu
pointer_taken "$record" $(menu_item edit "Edit ")
taken=$(grep -E '^key (Right|Down|Left|Up)$' "$record" | sed 's/^key //')
[ "$taken" = "$keys" ] ||
  fail "the sheet took $(grep -c . <<<"$taken") arrow keys, not the 48 sent in their order: $(tr '\n' ' ' <<<"$taken")"
echo click | x_send 1000                    # "Edit "
wait_recorded "$record" '^release left$' 2
wait_box "$INFO_BOX_3" "info box 3"
pointer_taken "$record" 150 150             # its info box
echo "key Return" | x_send 1000
wait_recorded "$record" '^key Enter$' 3
pointer_taken "$record" 30 30               # the editor
presses=$(grep -c '^press left$' "$record")
for i in $(seq 0 29); do
  echo "move $((20 + 4 * (i % 10))) $((20 + 6 * (i / 10)))"
  echo click
done | x_send 16
# Esc leaves the editor: once it is taken, so is every click before it.
echo "key Escape" | x_send 1000
wait_recorded "$record" '^key Esc$' 1
clicks=$(($(grep -c '^press left$' "$record") - presses))
[ "$clicks" = 30 ] || fail "the editor took $clicks clicks, not the 30 sent"
[ "$(grep -c '^release left$' "$record")" = $((presses + 30)) ] ||
  fail "the editor saw another number of releases than of presses"
echo "PASSED: 48 keys and 30 clicks at a steady pace, each taken once"
