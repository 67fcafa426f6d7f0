#!/usr/bin/env bash
# zorbit --record: a session in the real window, from an empty directory,
# written down as it happens; zorbit-replay plays the script headless in
# another empty directory. The F12 screenshot taken in the pixel editor and
# every file the session made must be the same, byte for byte.
set -u
ZORBIT=$1
REPLAY=$2
. "$(dirname "$0")/window_lib.sh"

prepare_two_runs
script=$work/session.txt

start_x
start_zorbit "$work/window" --record "$script"
key Return              # info box 0
key Return              # info box 6
click 10 10             # cell 0: the edit menu
click 40 25             # "Edit "
key Return              # info box 3
click 220 76            # the line tool
drag 22 22 139 94 4
click 282 102           # colour 12 from the swatch
click 262 76            # the filled box
drag 40 130 157 157
key F12                 # the editor, as it shows now
click 210 10            # the small image: back to the sheet
click 10 10
click 40 33             # "Copy "
click 30 10             # cell 1
click 40 49             # "Paste "
click 30 10
click 40 65             # "Flip x"
key Escape
click 40 42             # "Save"
key Return              # info box 2
settle_pointer 45 10    # the outline over cells 0 and 1
xdotool click 1
sleep 0.4
xdotool type --delay 100 TEST
key Return
sleep 6                 # the save animation
key Escape
click 40 73             # "Quit"
click 40 25             # " leave "
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "the recorded run's exit status was $EXIT_STATUS"
[ -f "$work/window/ZSHOT000.PNG" ] || fail "F12 wrote no ZSHOT000.PNG"
[ -f "$work/window/TEST.spr" ] || fail "the recorded run saved no TEST.spr"
grep -q '^shot ZSHOT000.PNG$' "$script" || fail "the script does not take the screenshot"
grep -q '^wait until ' "$script" || fail "the script has no times"

(cd "$work/headless" && "$REPLAY" "$script") || fail "the replay of the recording failed"
for f in ZSHOT000.PNG TEST.spr ZORBIT.INI DEFAULT.PAL; do
  cmp "$work/window/$f" "$work/headless/$f" || fail "$f differs between the window and the replay"
done
extra=$(cd "$work/window" && ls -A | grep -v '^\.stdout$')
[ "$extra" = "$(cd "$work/headless" && ls -A)" ] ||
  fail "the directories differ: $(ls -A "$work/window") / $(ls -A "$work/headless")"
echo "PASSED: the recorded session replays to the same screenshot and files ($(grep -vc '^#' "$script") lines)"
