#!/usr/bin/env bash
# The editor's command line as a user meets it: --help and --version print
# and end without opening a window or writing a file; an unknown option is
# refused with the usage line (status 2); without a display it says so in
# one line before the banner and "No mouse detected" (status 1), with no
# library noise; --record replaces no file but an earlier recording; a sheet
# named that does not exist starts an empty sheet and the terminal says so.
set -u
ZORBIT=$1
REPLAY=$2
. "$(dirname "$0")/window_lib.sh"

prepare_two_runs
dir=$work/window

# name, arguments, environment (DISPLAY=... or -), status, first line of the
# output (stdout and stderr together), number of lines
check() {
  local what=$1 args=$2 display=$3 status=$4 first=$5 lines=$6 out got
  rm -rf "$dir" && mkdir "$dir"
  # shellcheck disable=SC2086
  if [ "$display" = - ]; then
    (cd "$dir" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$ZORBIT" $args) \
      >"$work/out" 2>&1
  else
    (cd "$dir" && exec env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$display" "$ZORBIT" $args) \
      >"$work/out" 2>&1
  fi
  got=$?
  [ "$got" = "$status" ] || fail "$what: status $got, not $status: $(cat "$work/out")"
  out=$(head -n 1 "$work/out")
  case "$out" in
    "$first"*) ;;
    *) fail "$what: the output begins \"$out\", not \"$first\"" ;;
  esac
  [ "$(wc -l <"$work/out")" = "$lines" ] || fail "$what: not $lines lines: $(cat "$work/out")"
  [ -z "$(ls -A "$dir")" ] || fail "$what: it wrote $(ls -A "$dir")"
}

no_display="Zorbit: no display found - run it in a desktop session, or set DISPLAY"
help_lines=$("$ZORBIT" --help | wc -l)
[ "$help_lines" -gt 10 ] || fail "--help prints only $help_lines lines"
check "--help" "--help" - 0 "usage: zorbit [--record SCRIPT.txt] [--directory DIR | --open PATH | SHEET]" "$help_lines"
check "-h with a sheet" "hero -h" - 0 "usage: zorbit" "$help_lines"
check "--version" "--version" - 0 "zorbit 2.0" 1
check "an unknown option" "-x hero" - 2 "zorbit: unknown option -x" 2
check "--record without its file" "--record" - 2 "zorbit: --record needs" 2
check "--directory that is not there" "-C $work/absent" - 2 "zorbit: cannot work in $work/absent" 1
check "--open beside a sheet" "--open a/HERO.SPR hero" - 2 "zorbit: a sheet is named beside" 2
check "no DISPLAY" "" - 1 "$no_display" 3
check "a DISPLAY with no server" "hero" "DISPLAY=:7391" 1 "$no_display" 3
grep -qx "No mouse detected" "$work/out" || fail "no \"No mouse detected\" after the display line"

# --record never turns a file other than an earlier recording into a script.
rm -rf "$dir" && mkdir "$dir"
printf 'a sheet, not a script\n' >"$dir/HERO.SPR"
printf '# A session of zorbit 1.0, recorded with --record.\nkey Enter\n' >"$dir/OLD.TXT"
(cd "$dir" && exec env -u DISPLAY -u WAYLAND_DISPLAY "$ZORBIT" --record HERO.SPR) >"$work/out" 2>&1
got=$?
[ "$got" = 2 ] || fail "--record over a sheet: status $got, not 2"
grep -qx "zorbit: HERO.SPR is there and is not a recorded session: not replaced" "$work/out" ||
  fail "--record over a sheet: $(cat "$work/out")"
[ "$(cat "$dir/HERO.SPR")" = "a sheet, not a script" ] || fail "--record changed HERO.SPR"
# A FIFO is refused at once, unread.
mkfifo "$dir/PIPE.TXT"
(cd "$dir" && exec timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY "$ZORBIT" --record PIPE.TXT) \
  >"$work/out" 2>&1
got=$?
[ "$got" = 2 ] || fail "--record on a FIFO: status $got, not 2: $(cat "$work/out")"
grep -qx "zorbit: cannot write PIPE.TXT: not a file" "$work/out" ||
  fail "--record on a FIFO: $(cat "$work/out")"
(cd "$dir" && exec env -u DISPLAY -u WAYLAND_DISPLAY "$ZORBIT" --record OLD.TXT) >"$work/out" 2>&1
head -n 1 "$dir/OLD.TXT" | grep -q "^# A session of zorbit 2.0" ||
  fail "an earlier recording is not replaced: $(head -n 1 "$dir/OLD.TXT")"

start_x
mkdir -p "$dir"
start_zorbit "$dir" villain
kill "$ZORBIT_PID"
wait_exit
grep -q "there is no VILLAIN.SPR here; starting an empty sheet" "$dir/.stdout" ||
  fail "a missing sheet is not reported: $(cat "$dir/.stdout")"

# --open, as the file manager runs it: the editor works in the file's own
# directory (its settings and palette are made there) and opens the sheet.
art=$work/art
mkdir -p "$art"
write_sheet "$art/HERO.SPR"
rm -rf "$dir" && mkdir "$dir"
start_zorbit "$dir" --open "$art/HERO.SPR"
wait_title '^Zorbit - HERO.SPR$'
kill "$ZORBIT_PID"
wait_exit
[ -e "$art/ZORBIT.INI" ] && [ -e "$art/DEFAULT.PAL" ] ||
  fail "--open did not work in the sheet's directory: $(ls "$art" | tr '\n' ' ')"
[ ! -e "$dir/ZORBIT.INI" ] || fail "--open wrote its settings where it was started"
echo "PASSED: help, version, refused options, no display, --record's file, a missing sheet, --open"
