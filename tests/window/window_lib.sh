# Shared steps of the real-window tests: an X server of our own, the editor
# started in an empty directory, and xdotool driving it. XVFB_SCREEN, when
# set, is the X screen's size (default 1280x1024x24).
#
# Callers set ZORBIT and REPLAY (the two programs) and source this file.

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
  [ -n "${ZORBIT_PID:-}" ] && kill "$ZORBIT_PID" 2>/dev/null
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  return 0
}

# Starts the editor in directory $1 with the rest as its arguments and waits
# for its window and the first info box in it: a box empties the keyboard
# buffer as it opens, so a key sent earlier would be lost. Sets ZORBIT_PID
# and WINDOW.
start_zorbit() {
  local dir=$1
  shift
  (cd "$dir" && exec "$ZORBIT" "$@") >"$dir/.stdout" 2>&1 &
  ZORBIT_PID=$!
  WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --name '^\*?Zorbit( - |$)' | head -n 1) ||
    fail "the window did not appear"
  wait_box "41 30 273 94" "info box 0"
}

# Polls for up to 10 s, every 0.05 s, until the command given succeeds;
# fails with $1 when it never does.
wait_until() {
  local what=$1
  shift
  for _ in $(seq 1 200); do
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

# Where the boxes of the sessions below open.
INFO_BOX_0="41 30 273 94"
INFO_BOX_6="1 10 313 74"
INFO_BOX_3="5 10 293 74"
MAIN_MENU="10 10 154 82"
EDIT_MENU="10 10 82 178"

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

# One input step, then time for the editor to act on it.
key() {
  xdotool key --window "$WINDOW" "$@"
  sleep 0.4
}

# A key that ends the editor: sent as the keyboard's own (XTEST, to the
# window under the pointer), not to the window by name as key() does, whose
# release would then go to a window that is gone (xdotool's "BadWindow" from
# X_SendEvent).
last_key() {
  xdotool key "$@"
}

mouse_to() {
  # shellcheck disable=SC2046
  xdotool mousemove --window "$WINDOW" $(window_point "$1" "$2")
  sleep 0.4
}

click() {
  mouse_to "$1" "$2"
  # A box that opened late may have moved the pointer after us: once more.
  [ "$(pointer_pixel)" = "$1 $2" ] || mouse_to "$1" "$2"
  xdotool click "${3:-1}"
  sleep 0.4
}

# Waits up to 10 s for the editor to end; sets EXIT_STATUS to its status, or
# to "running" when it did not end.
wait_exit() {
  EXIT_STATUS=running
  for _ in $(seq 1 100); do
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
# the given number of steps.
drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4 steps=${5:-1}
  mouse_to "$x1" "$y1"
  xdotool mousedown 1
  sleep 0.3
  for i in $(seq 1 "$steps"); do
    # shellcheck disable=SC2046
    xdotool mousemove --window "$WINDOW" $(window_point $((x1 + (x2 - x1) * i / steps)) $((y1 + (y2 - y1) * i / steps)))
    [ "$steps" -gt 1 ] && sleep 0.005
  done
  sleep 0.3
  xdotool mouseup 1
  sleep 0.4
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
# and its own move. Tries again until the pointer is seen twice where it was
# sent.
settle_pointer() {
  for _ in $(seq 1 10); do
    mouse_to "$1" "$2"
    sleep 0.3
    [ "$(pointer_pixel)" = "$1 $2" ] || continue
    sleep 0.3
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

# Waits up to 10 s for the window title to match the extended regular
# expression $1: under load the editor may still be working through the
# inputs sent before, and the title tells when it has taken them.
wait_title() {
  for _ in $(seq 1 100); do
    window_title | grep -Eq "$1" && return 0
    sleep 0.1
  done
  fail "the title stayed \"$(window_title)\", not /$1/"
}

# Waits up to 10 s for the file $1 to be there and not empty (a screenshot
# the editor is still writing on a loaded machine); fails with $2.
wait_file() {
  for _ in $(seq 1 100); do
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
  click 40 25           # "Edit "
  answer_box "$INFO_BOX_3" "info box 3"
  click 220 76          # the line tool
  drag 22 22 139 94 "$line_steps"
  click 282 102         # colour 12 from the swatch
  click 262 76          # the filled box
  drag 40 130 157 157
  if [ "$shot" = shot ]; then
    key F12               # the editor, as it shows now
    # A caller's look at the window at that moment, if it defines one.
    if declare -F after_shot >/dev/null; then after_shot; fi
  fi
  click 210 10          # the small image: back to the sheet
  click 10 10
  wait_box "$EDIT_MENU" "the edit menu"
  click 40 33           # "Copy "
  wait_no_box "$EDIT_MENU" "the edit menu"
  click 30 10           # cell 1
  wait_box "$EDIT_MENU" "the edit menu"
  click 40 49           # "Paste "
  wait_no_box "$EDIT_MENU" "the edit menu"
  click 30 10
  wait_box "$EDIT_MENU" "the edit menu"
  click 40 65           # "Flip x"
  wait_no_box "$EDIT_MENU" "the edit menu"
  key Escape
  wait_box "$MAIN_MENU" "the main menu"
  click 40 42           # "Save"
  answer_box "1 10 313 58" "info box 2"
  settle_pointer 45 10  # the outline over cells 0 and 1
  xdotool click 1
  wait_box "80 70 208 102" "the name box"
  xdotool type --delay 100 TEST
  key Return
  # The title names the file once the save and its animation are over.
  wait_title '^Zorbit - TEST\.SPR$'
  key Escape
  wait_box "$MAIN_MENU" "the main menu"
  click 40 73           # "Quit"
  wait_box "10 10 74 34" "the Quit question"
  click 40 25           # " leave "
  wait_exit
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

# Waits up to 10 s until the recording $1 (zorbit --record) holds at least
# $3 lines matching the extended regular expression $2: the program has
# taken that input.
wait_recorded() {
  for _ in $(seq 1 100); do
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
