# Shared steps of the real-window tests: an X server of our own, the editor
# started in an empty directory, and xdotool driving it. XVFB_SCREEN, when
# set, is the X screen's size (default 1280x1024x24).
#
# Callers set ZORBIT and REPLAY (the two programs) and source this file;
# UI_PLACES names the ui_places program (ui_places.cpp), which says where a
# menu item or a tool is.
#
# Every input step waits until the program has taken it: the editor runs
# with --record, which writes each input down as the program reads it, and a
# step is over when its line is there (key, click, mouse_to, drag).

# Ends the test as skipped (CTest's SKIP_RETURN_CODE) with a clear message.
skip() {
  echo "SKIPPED: $*"
  exit 77
}

fail() {
  echo "FAILED: $*"
  exit 1
}

# The python3 that has PIL: Debian's carries it (python3-pil), another one
# first on the PATH may not. Fails when there is none.
pil_python() {
  local candidate
  for candidate in /usr/bin/python3 python3; do
    if "$candidate" -c 'import PIL' 2>/dev/null; then
      echo "$candidate"
      return 0
    fi
  done
  return 1
}

start_x() {
  command -v Xvfb >/dev/null || skip "Xvfb is not installed"
  command -v xdotool >/dev/null || skip "xdotool is not installed"
  # The window's pixels (see shows) are read with ImageMagick's import and
  # PIL, which Debian's python3 carries (python3-pil); another python3 first
  # on the PATH may not.
  command -v import >/dev/null || skip "ImageMagick's import is not installed"
  PIXEL_PY=$(pil_python) || skip "python3 with PIL is needed to read the window's pixels"
  # The server picks a free display itself and says which (-displayfd):
  # tests that start at the same moment, here or in another checkout, never
  # share one server.
  local named
  named=$(mktemp)
  Xvfb -displayfd 1 -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp >"$named" 2>/dev/null &
  XVFB_PID=$!
  for _ in $(seq 1 50); do
    if [ -s "$named" ]; then
      export DISPLAY=":$(head -n 1 "$named")"
      rm -f "$named"
      for _ in $(seq 1 50); do
        xdotool getmouselocation >/dev/null 2>&1 && return 0
        sleep 0.1
      done
      break
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$named"
  kill "$XVFB_PID" 2>/dev/null
  skip "no X server could be started"
}

stop_x() {
  [ -n "${INPUT_LOGS:-}" ] && rm -rf "$INPUT_LOGS"
  [ -n "${ZORBIT_PID:-}" ] && kill "$ZORBIT_PID" 2>/dev/null
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  return 0
}

# Starts the editor in directory $1 with the rest as its arguments and waits
# for its window and the first info box in it: a box empties the keyboard
# buffer as it opens, so a key sent earlier would be lost. Its input is
# recorded (--record) into INPUT_LOG, a new file outside $1, unless the
# arguments name a recording of their own, which is then INPUT_LOG. Sets
# ZORBIT_PID, WINDOW and INPUT_LOG.
start_zorbit() {
  local dir=$1 next=
  shift
  INPUT_LOG=
  for arg in "$@"; do
    [ "$next" = record ] && INPUT_LOG=$arg && break
    [ "$arg" = --record ] && next=record
  done
  if [ -z "$INPUT_LOG" ]; then
    INPUT_LOGS=${INPUT_LOGS:-$(mktemp -d)}
    INPUT_LOG=$(mktemp -u "$INPUT_LOGS/input-XXXXXX.txt")
    set -- --record "$INPUT_LOG" "$@"
  fi
  case $INPUT_LOG in /*) ;; *) INPUT_LOG=$dir/$INPUT_LOG ;; esac
  (cd "$dir" && exec "$ZORBIT" "$@") >"$dir/.stdout" 2>&1 &
  ZORBIT_PID=$!
  WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --name '^\*?Zorbit( - |$)' | head -n 1) ||
    fail "the window did not appear"
  wait_box "41 30 273 94" "info box 0"
}

# Polls for up to 20 s, every 0.05 s, until the command given succeeds;
# fails with $1 when it never does.
wait_until() {
  local what=$1
  shift
  for _ in $(seq 1 400); do
    "$@" && return 0
    sleep 0.05
  done
  [ -n "${ZORBIT_TEST_SHOTS:-}" ] && import -window "$WINDOW" "$ZORBIT_TEST_SHOTS/window.png" 2>/dev/null
  fail "$what"
}

# Whether the window shows, at each screen pixel X,Y given, the palette
# colour given after it (the built-in palette's 0 black, 1 blue, 7 grey, 8
# dark grey, 10 light green, 12 light red, 14 yellow, 15 white):
# "shows X,Y=C ...". Reads one capture of the window, each pixel at its
# centre in the 4:3 picture.
shows() {
  import -window "$WINDOW" png:- 2>/dev/null | "$PIXEL_PY" -c '
import sys
from PIL import Image
colours = {0: (0, 0, 0), 1: (0, 0, 170), 7: (170, 170, 170), 8: (85, 85, 85),
           10: (85, 255, 85), 12: (255, 85, 85), 14: (255, 255, 85), 15: (255, 255, 255)}
try:
    im = Image.open(sys.stdin.buffer).convert("RGB")
except Exception:
    sys.exit(1)
W, H = im.size
w = W; h = w * 3 / 4
if h > H:
    h = H; w = h * 4 / 3
left, top = (W - w) / 2, (H - h) / 2
for probe in sys.argv[1:]:
    at, c = probe.split("=")
    x, y = (int(v) for v in at.split(","))
    got = im.getpixel((int(left + (x + 0.5) * w / 320), int(top + (y + 0.5) * h / 200)))
    if max(abs(a - b) for a, b in zip(got, colours[int(c)])) > 40:
        sys.exit(1)
' "$@"
}

# Whether a box (light top and right edges, dark left and bottom edges,
# grey inside) covers the screen rectangle "X1 Y1 X2 Y2" given as one word.
# The edges are looked at a quarter of the way along, clear of the pointer
# that a box puts on the middle of its row.
box_shown() {
  local x1 y1 x2 y2
  read -r x1 y1 x2 y2 <<<"$1"
  local qx=$((x1 + (x2 - x1) / 4)) qy=$((y1 + (y2 - y1) / 4))
  shows "$qx,$y1=15" "$x2,$qy=15" "$x1,$qy=8" "$qx,$y2=8" "$((x1 + 1)),$((y1 + 1))=7"
}
# Whether the window shows the picture of the screenshot $1 (the pointer's
# arrow apart), at the window's scale (picture_check.py).
shows_picture() {
  local shot
  shot=$(mktemp --suffix=.png)
  import -window root "$shot" 2>/dev/null &&
    "$PIXEL_PY" "$(dirname "${BASH_SOURCE[0]}")/picture_check.py" "$shot" "$1" $(window_inside) >/dev/null
  local got=$?
  rm -f "$shot"
  return $got
}

# Waits for the box over the rectangle $1 (named $2) to open, or to close.
wait_box() { wait_until "$2 did not open" box_shown "$1"; }
wait_no_box() { wait_until "$2 did not close" not box_shown "$1"; }
not() { ! "$@"; }

# Answers the box over the rectangle $1 (named $2) with Return once it is
# open, and waits for it to close.
answer_box() {
  wait_box "$1" "$2"
  xdotool key --window "$WINDOW" Return
  wait_no_box "$1" "$2"
}

# Where the scripts click, by name, from the code that lays the screens out
# (ui_places.cpp), in screen pixels: menu_item MENU LABEL (MENU main or edit,
# LABEL the item's text, blanks included) and tool NAME give "X Y" for
# click; menu_box MENU gives the menu's box for wait_box. Empty (and the
# step given it fails) for a name that is not there.
ui_place() {
  if [ -z "${UI_PLACES:-}" ] || [ ! -x "$UI_PLACES" ]; then
    echo "UI_PLACES names no ui_places program" >&2
    return 1
  fi
  "$UI_PLACES" "$@"
}
menu_item() { ui_place item "$1" "$2"; }
menu_box() { ui_place box "$1"; }
tool() { ui_place tool "$1"; }

# Where the boxes of the sessions below open.
INFO_BOX_0="41 30 273 94"
INFO_BOX_6="1 10 313 74"
INFO_BOX_3="5 10 293 74"
INFO_BOX_4="5 10 293 74"
# load...'s question: "Sprite", "PCX", "Palette".
LOAD_QUESTION="10 10 74 42"
MAIN_MENU=$(menu_box main)
EDIT_MENU=$(menu_box edit)

# The window position of screen pixel (x, y): the centre of that pixel in
# the 4:3 picture centred in the window.
window_point() {
  local x=$1 y=$2
  eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
  awk -v x="$x" -v y="$y" -v W="$WIDTH" -v H="$HEIGHT" 'BEGIN {
    w = W; h = w * 3 / 4; if (h > H) { h = H; w = h * 4 / 3 }
    left = (W - w) / 2; top = (H - h) / 2
    printf "%d %d\n", left + (x + 0.5) * w / 320, top + (y + 0.5) * h / 200 }'
}

# How many lines of the recording are $1 exactly (begin with it, with "$2"
# set to "prefix").
taken_count() {
  cat "$INPUT_LOG" 2>/dev/null | awk -v l="$1" -v prefix="${2:-}" '
    (prefix == "prefix" ? index($0, l) == 1 : $0 == l) { n++ } END { print n + 0 }'
}

# Waits up to 20 s until the recording holds more than $2 lines $1 (a
# prefix with "$3" set to "prefix"): the program has read that input.
wait_taken() {
  for _ in $(seq 1 400); do
    [ "$(taken_count "$1" "${3:-}")" -gt "$2" ] && return 0
    sleep 0.05
  done
  fail "the program never took \"$1\"; its last inputs: $(grep -v '^#' "$INPUT_LOG" | tail -n 4 | tr '\n' ' ')"
}

# The recording's line for an X key name: "key NAME" as the replay names
# keys, or "shot" for F12, which the window answers with a screenshot.
recorded_key() {
  case $1 in
    Return) echo "key Enter" ;;
    Escape) echo "key Esc" ;;
    BackSpace) echo "key Backspace" ;;
    space) echo "key Space" ;;
    Page_Up) echo "key PageUp" ;;
    Page_Down) echo "key PageDown" ;;
    F12) echo "shot " ;;
    Up | Down | Left | Right | Home | End | Tab | Insert | Delete | F[1-9] | F1[01]) echo "key $1" ;;
    ?) echo "key $1" ;;
    *) return 1 ;;
  esac
}

# Keys sent to the window one by one, each once the program has read the
# one before.
key() {
  local k line before
  for k in "$@"; do
    line=$(recorded_key "$k") || fail "key: the recording has no name for $k"
    if [ "$line" = "shot " ]; then
      before=$(taken_count "$line" prefix)
      xdotool key --window "$WINDOW" "$k"
      wait_taken "$line" "$before" prefix
    else
      before=$(taken_count "$line")
      xdotool key --window "$WINDOW" "$k"
      wait_taken "$line" "$before"
    fi
  done
}

# Text typed into the window, each character once the one before is read.
type_text() {
  local i c before
  for ((i = 0; i < ${#1}; i++)); do
    c=${1:i:1}
    before=$(taken_count "key $c")
    xdotool type --window "$WINDOW" "$c"
    wait_taken "key $c" "$before"
  done
}

# A key that ends the editor: sent as the keyboard's own (XTEST, to the
# window under the pointer), not to the window by name as key() does, whose
# release would then go to a window that is gone (xdotool's "BadWindow" from
# X_SendEvent).
last_key() {
  xdotool key "$@"
}

# Moves the pointer to screen pixel (x, y) and waits until the program has
# read it there. Where the pointer already is there, the program has it
# already: an earlier step waited for its reading, or the program put it
# there itself. A screen that moves the pointer itself (a box that opens, the
# save outline on every pass) can move it away before reading ours: then it
# is moved again.
mouse_to() {
  local x=$1 y=$2 before
  [ "$(pointer_pixel)" = "$x $y" ] && return 0
  before=$(taken_count "move $x $y")
  for _ in $(seq 1 400); do
    if [ "$(pointer_pixel)" != "$x $y" ]; then
      # shellcheck disable=SC2046
      xdotool mousemove --window "$WINDOW" $(window_point "$x" "$y")
    fi
    [ "$(taken_count "move $x $y")" -gt "$before" ] && return 0
    sleep 0.05
  done
  fail "the program never read the pointer at ($x, $y); it is at $(pointer_pixel)"
}

# The X name of button $1 (1 left, 3 right) in the recording.
button_side() { if [ "$1" = 3 ]; then echo right; else echo left; fi; }

# Button $2 (default 1, the left) pressed ($1 down), released (up) or both
# (click) where the pointer is; waits until the program has read it.
button() {
  local side before
  side=$(button_side "${2:-1}")
  case $1 in
    down) before=$(taken_count "press $side") ;;
    *) before=$(taken_count "release $side") ;;
  esac
  case $1 in
    down) xdotool mousedown "${2:-1}" ;;
    up) xdotool mouseup "${2:-1}" ;;
    click) xdotool click "${2:-1}" ;;
  esac
  case $1 in
    down) wait_taken "press $side" "$before" ;;
    *) wait_taken "release $side" "$before" ;;
  esac
}

# A click at screen pixel (x, y) with button $3 (default the left), as
# "click X Y" or "click $(menu_item edit "Copy ")"; over once the program
# has read the release.
click() {
  [ $# -ge 2 ] || fail "click: no place given (a name that is not there?)"
  mouse_to "$1" "$2"
  # A box that opened late may have moved the pointer after us: once more.
  [ "$(pointer_pixel)" = "$1 $2" ] || mouse_to "$1" "$2"
  button click "${3:-1}"
}

# Waits up to 20 s for the editor to end; sets EXIT_STATUS to its status, or
# to "running" when it did not end.
wait_exit() {
  EXIT_STATUS=running
  for _ in $(seq 1 200); do
    if ! kill -0 "$ZORBIT_PID" 2>/dev/null; then
      EXIT_STATUS=0
      wait "$ZORBIT_PID" || EXIT_STATUS=$?
      ZORBIT_PID=
      return 0
    fi
    sleep 0.1
  done
}

# A drag with the left button from screen pixel (x1, y1) to (x2, y2), in
# the given number of steps, each read by the program before the next.
drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4 steps=${5:-1}
  mouse_to "$x1" "$y1"
  button down
  for i in $(seq 1 "$steps"); do
    mouse_to $((x1 + (x2 - x1) * i / steps)) $((y1 + (y2 - y1) * i / steps))
  done
  button up
}

# Runs a replay script in directory $1 (the script on standard input), with
# the rest as the replay's further arguments.
replay_in() {
  local dir=$1
  shift
  cat >"$dir/.script"
  (cd "$dir" && "$REPLAY" .script "$@") || fail "the replay failed"
}

# Two empty directories, $work/window and $work/headless, for the same
# session run in the window and on the headless machine; removed at exit
# together with the X server and the editor.
prepare_two_runs() {
  work=$(mktemp -d)
  trap 'stop_x; rm -rf "$work"' EXIT
  mkdir "$work/window" "$work/headless"
}

# Moves the pointer to screen pixel (x, y) and makes sure it stays there: a
# screen that moves the pointer itself on every pass (the save outline does)
# can put it back where it last read it, if the move came between its read
# and its own move. Once the program has read the pointer there, its own
# moves keep it there; a move it undid is made again.
settle_pointer() {
  for _ in $(seq 1 10); do
    mouse_to "$1" "$2"
    [ "$(pointer_pixel)" = "$1 $2" ] && return 0
  done
  fail "the pointer would not stay at ($1, $2); it is at $(pointer_pixel)"
}

# The window's inside on the screen: "X Y WIDTH HEIGHT". (xdotool's own
# getwindowgeometry counts the frame of a window manager twice.)
window_inside() {
  xwininfo -id "$WINDOW" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
}

# The screen pixel under the real pointer, in the 4:3 picture of the window.
pointer_pixel() {
  local wx wy W H
  read -r wx wy W H <<<"$(window_inside)"
  eval "$(xdotool getmouselocation --shell)"
  awk -v px="$((X - wx))" -v py="$((Y - wy))" -v W="$W" -v H="$H" 'BEGIN {
    w = W; h = w * 3 / 4; if (h > H) { h = H; w = h * 4 / 3 }
    left = (W - w) / 2; top = (H - h) / 2
    printf "%d %d\n", int((px - left) * 320 / w), int((py - top) * 200 / h) }'
}

# A window manager on our X server (openbox), for what only one can do: the
# close button (Alt+F4). Skips without openbox.
start_wm() {
  command -v openbox >/dev/null || skip "openbox is not installed"
  openbox >/dev/null 2>&1 &
  WM_PID=$!
  for _ in $(seq 1 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "openbox did not start"
}

# What the window manager's close button does: asks the window to close.
# The caller waits for what the request leads to.
close_window() {
  xdotool windowactivate --sync "$WINDOW" 2>/dev/null
  xdotool key alt+F4
}

window_title() { xdotool getwindowname "$WINDOW"; }

# Waits up to 20 s for the window title to match the extended regular
# expression $1: under load the editor may still be working through the
# inputs sent before, and the title tells when it has taken them.
wait_title() {
  for _ in $(seq 1 200); do
    window_title | grep -Eq "$1" && return 0
    sleep 0.1
  done
  fail "the title stayed \"$(window_title)\", not /$1/"
}

# Waits up to 20 s for the file $1 to be there and not empty (a screenshot
# the editor is still writing on a loaded machine); fails with $2.
wait_file() {
  for _ in $(seq 1 200); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  fail "$2"
}

# Writes a sprite file of 20 x 20 frames $2, each pixel different: $1 is
# the file.
write_sheet() {
  python3 - "$1" "${2:-2}" <<'PY'
import struct, sys
data = b""
for f in range(int(sys.argv[2])):
    pixels = bytes((f * 37 + x * 3 + y * 7) % 200 + 20 for y in range(20) for x in range(20))
    data += struct.pack("<HH", 160, 20) + pixels + b"\0\0"
open(sys.argv[1], "wb").write(b"\xfd" + struct.pack("<HHH", 0, 0, len(data)) + data)
PY
}

# The whole session that full_session_test and recorded_session_test run in
# the window, from the two start-up boxes to its end: a line ($1 steps of
# drag) and a filled box drawn in the editor on cell 0, with an F12 shot in
# the editor when $2 is "shot" (then the caller's after_shot, if it defines
# one); Copy, Paste into cell 1, Flip x; Save of the first two cells as
# TEST; Quit with " leave ". Sets EXIT_STATUS.
window_session() {
  local line_steps=$1 shot=${2:-}
  answer_box "$INFO_BOX_0" "info box 0"
  answer_box "$INFO_BOX_6" "info box 6"
  click 10 10           # cell 0: the edit menu
  wait_box "$EDIT_MENU" "the edit menu"
  click $(menu_item edit "Edit ")
  answer_box "$INFO_BOX_3" "info box 3"
  click $(tool line)
  drag 22 22 139 94 "$line_steps"
  click 282 102         # colour 12 from the swatch
  click $(tool filled-box)
  drag 40 130 157 157
  if [ "$shot" = shot ]; then
    key F12               # the editor, as it shows now
    # A caller's look at the window at that moment, if it defines one.
    if declare -F after_shot >/dev/null; then after_shot; fi
  fi
  click 210 10          # the small image: back to the sheet
  click 10 10
  wait_box "$EDIT_MENU" "the edit menu"
  click $(menu_item edit "Copy ")
  wait_no_box "$EDIT_MENU" "the edit menu"
  click 30 10           # cell 1
  wait_box "$EDIT_MENU" "the edit menu"
  click $(menu_item edit "Paste ")
  wait_no_box "$EDIT_MENU" "the edit menu"
  click 30 10
  wait_box "$EDIT_MENU" "the edit menu"
  click $(menu_item edit "Flip x")
  wait_no_box "$EDIT_MENU" "the edit menu"
  key Escape
  wait_box "$MAIN_MENU" "the main menu"
  click $(menu_item main "Save")
  answer_box "1 10 313 58" "info box 2"
  settle_pointer 45 10  # the outline over cells 0 and 1
  button click
  wait_box "80 70 208 102" "the name box"
  type_text TEST
  key Return
  # The title names the file once the save and its animation are over.
  wait_title '^Zorbit - TEST\.SPR$'
  key Escape
  wait_box "$MAIN_MENU" "the main menu"
  click $(menu_item main "Quit")
  wait_box "10 10 74 34" "the Quit question"
  click 40 25           # " leave "
  wait_exit
}

# The same session as a replay script, the places named as window_session
# names them.
session_script() {
  cat <<SCRIPT
key Enter
key Enter
click 10 10
click $(menu_item edit "Edit ")
key Enter
click $(tool line)
move 22 22
press
move 139 94
release
click 282 102
click $(tool filled-box)
move 40 130
press
move 157 157
release
click 210 10
click 10 10
click $(menu_item edit "Copy ")
click 30 10
click $(menu_item edit "Paste ")
click 30 10
click $(menu_item edit "Flip x")
key Esc
click $(menu_item main "Save")
key Enter
click 45 10
type TEST
key Enter
wait 6
key Esc
click $(menu_item main "Quit")
click 40 25
SCRIPT
}

# Skips the test where the build has no X input client (x_input.cpp).
need_x_input() {
  [ -n "${X_INPUT:-}" ] && [ -x "$X_INPUT" ] || skip "the X input client was not built (no XTEST)"
}

# Our own X client (x_input.cpp), for input sent at a steady pace and for
# the close button's message without a window manager: the commands on
# standard input, at $1 a second. Skips where the build has none.
x_send() {
  need_x_input
  "$X_INPUT" "$WINDOW" "$1" >/dev/null || fail "x_input failed"
}

# The start of a test of one sheet in the window: the directories of
# prepare_two_runs, HERO.SPR in $dir (= $work/window), an X server of our
# own and what $1 names besides: our X input client (x_input; the test is
# skipped without it) or a window manager (wm).
start_on_a_sheet() {
  prepare_two_runs
  dir=$work/window
  write_sheet "$dir/HERO.SPR"
  start_x
  case ${1:-} in
    x_input) need_x_input ;;
    wm) start_wm ;;
    '') ;;
    *) fail "start_on_a_sheet: nothing called $1" ;;
  esac
}

# Waits up to 20 s until the recording $1 (zorbit --record) holds at least
# $3 lines matching the extended regular expression $2: the program has
# taken that input.
wait_recorded() {
  for _ in $(seq 1 200); do
    [ "$(grep -Ec "$2" "$1")" -ge "$3" ] && return 0
    sleep 0.1
  done
  fail "the recording holds $(grep -Ec "$2" "$1") lines /$2/, not $3"
}

# Moves the pointer to screen pixel ($2, $3) and waits until the program has
# read it there (recording $1): the screen that reads it has opened, and
# emptied the keyboard buffer if it does so. Waits 10 s at most.
pointer_taken() {
  local before
  before=$(grep -Ec "^move $2 $3\$" "$1")
  # A screen that opens after the move puts the pointer where it wants it
  # (a box, a menu): then the move is made again.
  for _ in 1 2 3 4 5; do
    echo "move $2 $3" | x_send 1000
    for _ in $(seq 1 20); do
      [ "$(grep -Ec "^move $2 $3\$" "$1")" -gt "$before" ] && return 0
      sleep 0.1
    done
  done
  fail "the program never read the pointer at ($2, $3)"
}

# Starts the editor in directory $1 with a recording of its input into the
# new file $2 and the rest as its arguments; waits until the first screen
# reads the pointer. Sets ZORBIT_PID and WINDOW.
start_recorded() {
  local dir=$1 record=$2
  shift 2
  (cd "$dir" && exec "$ZORBIT" --record "$record" "$@") >"$dir/.stdout" 2>&1 &
  ZORBIT_PID=$!
  WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --name '^\*?Zorbit( - |$)' | head -n 1) ||
    fail "the window did not appear"
  pointer_taken "$record" 100 100
}
