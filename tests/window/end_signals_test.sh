#!/usr/bin/env bash
# SIGTERM, SIGHUP or SIGINT with unsaved changes: the editor first writes
# every cell of the sheet to RECOVER.SPR (or the first free RECOVERn.SPR) as
# an ordinary sprite file, says so on the terminal, then ends by the signal.
# The file must equal the headless run's save of the whole sheet after the
# same change. With nothing unsaved it ends without writing anything.
set -u
ZORBIT=$1
REPLAY=$2
. "$(dirname "$0")/window_lib.sh"

prepare_two_runs
write_sheet "$work/headless/HERO.SPR"
cat >"$work/save-all" <<SCRIPT
key Enter
key Enter
click 10 10
click $(menu_item edit "Flip x")
key Esc
click $(menu_item main "Save")
key Enter
click 310 195
key Backspace
key Backspace
key Backspace
key Backspace
type ALL
key Enter
wait 6
SCRIPT
(cd "$work/headless" && "$REPLAY" ../save-all HERO) || fail "the replay failed"
[ -f "$work/headless/ALL.spr" ] || fail "the headless run saved no ALL.spr"

start_x

status_of() {
  case $1 in
    TERM) echo 143 ;;
    HUP) echo 129 ;;
    INT) echo 130 ;;
  esac
}

# signal, whether a change is made, what is inside another screen then,
# a file already there, the file expected ("-" for none)
while read -r signal change screen existing expected; do
  case_name="$signal, change $change, screen $screen, existing $existing"
  dir=$work/$signal-$change-$screen
  mkdir "$dir"
  write_sheet "$dir/HERO.SPR"
  [ "$existing" != - ] && echo old >"$dir/$existing"
  start_zorbit "$dir" HERO
  answer_box "$INFO_BOX_0" "info box 0"
  answer_box "$INFO_BOX_6" "info box 6"
  if [ "$change" = yes ]; then
    click 10 10           # cell 0: the edit menu
    wait_box "$EDIT_MENU" "the edit menu"
    click $(menu_item edit "Flip x")
    wait_title '^\*Zorbit'  # the change is taken: unsaved
  fi
  if [ "$screen" = menu ]; then
    key Escape            # the main menu over cell 0
    wait_box "$MAIN_MENU" "the main menu"
  fi
  kill -"$signal" "$ZORBIT_PID"
  wait_exit
  [ "$EXIT_STATUS" = "$(status_of "$signal")" ] ||
    fail "$case_name: the exit status was $EXIT_STATUS"
  ls -A "$dir" | grep -q '^\.zorbit-recover-' &&
    fail "$case_name: the hidden recovery copy was left beside the recovery file"
  if [ "$expected" = - ]; then
    ls "$dir" | grep -qi '^recove' && fail "$case_name: a recovery file was written"
    [ -s "$dir/.stdout" ] && fail "$case_name: it printed $(cat "$dir/.stdout")"
  else
    [ -f "$dir/$expected" ] || fail "$case_name: no $expected; the directory holds $(ls "$dir")"
    # The sprite file of the whole sheet, then the line naming the palette.
    size=$(stat -c %s "$work/headless/ALL.spr")
    cmp -n "$size" "$dir/$expected" "$work/headless/ALL.spr" ||
      fail "$case_name: $expected is not the whole sheet after the change"
    [ "$(tail -c +$((size + 1)) "$dir/$expected")" = "$(printf 'PALETTE DEFAULT.PAL\r\n')" ] ||
      fail "$case_name: $expected does not name the palette after the sheet"
    grep -q "$expected" "$dir/.stdout" || fail "$case_name: the terminal was not told"
    [ "$existing" = - ] || [ "$(cat "$dir/$existing")" = old ] ||
      fail "$case_name: $existing was overwritten"
  fi
done <<'CASES'
TERM yes sheet - RECOVER.SPR
HUP yes sheet RECOVER.SPR RECOVER1.SPR
INT yes menu - RECOVER.SPR
TERM no sheet - -
CASES
echo "PASSED: an end signal with unsaved changes leaves the whole sheet in a recovery file"
