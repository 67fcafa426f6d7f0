# The steps of the full-screen tests (full_screen_*_test.sh): Alt+Enter shows
# the whole picture full screen with its 4:3 shape, centred between black
# bars, and Alt+Enter again gives the window back with the size and place it
# had; a window resized to odd shapes keeps the whole picture 4:3 as well.
# Each look at the screen compares a shot of it with the editor's own F12
# screenshot (picture_check.py).
#
# Callers set ZORBIT and REPLAY, source this file, start the X server (and
# a window manager, if any) and call full_screen_round NAME.
. "$(dirname "${BASH_SOURCE[0]}")/window_lib.sh"
command -v import >/dev/null || skip "ImageMagick's import is not installed"
PY=$(pil_python) || skip "python3 with PIL is needed to look at the screen"
CHECK="$(dirname "${BASH_SOURCE[0]}")/picture_check.py"

work=$(mktemp -d)
trap 'stop_x; rm -rf "$work"' EXIT

# Waits up to 5 s for the window's geometry to match the pattern $1.
wait_geometry() {
  local now
  for _ in $(seq 1 50); do
    now=$(window_inside)
    # shellcheck disable=SC2254
    case $now in $1) return 0 ;; esac
    sleep 0.1
  done
  fail "$2: the window is at \"$now\", not \"$1\""
}

# Waits up to 5 s for the screen to show the whole picture in the window.
# With ZORBIT_TEST_SHOTS set to a directory, a failure leaves the shot of the
# screen and the reference there.
expect_picture() {
  local result
  for _ in $(seq 1 25); do
    import -window root "$work/screen.png" 2>/dev/null &&
      result=$("$PY" "$CHECK" "$work/screen.png" "$dir/ZSHOT000.PNG" $(window_inside)) && return 0
    sleep 0.1
  done
  [ -n "${ZORBIT_TEST_SHOTS:-}" ] && cp "$work/screen.png" "$dir/ZSHOT000.PNG" "$ZORBIT_TEST_SHOTS"
  fail "$1: $result"
}

# The screen's size, once the X server runs.
screen_size() {
  read -r SCREEN_W SCREEN_H < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
}

# Alt+Enter into full screen and out again, from the window as it is.
full_screen_and_back() {
  local before
  before=$(window_inside)
  xdotool key --window "$WINDOW" alt+Return
  wait_geometry "0 0 $SCREEN_W $SCREEN_H" "$1, full screen from $before"
  expect_picture "$1, full screen from $before"
  xdotool key --window "$WINDOW" alt+Return
  wait_geometry "$before" "$1, back from full screen"
  expect_picture "$1, back from full screen to $before"
}

# The whole round, named $1 in messages: the window as it opened, full
# screen and back; odd sizes, each with full screen and back.
full_screen_round() {
  local manager=$1
  screen_size
  dir=$work/$manager
  mkdir "$dir"
  start_zorbit "$dir"
  xdotool key --window "$WINDOW" F12
  for _ in $(seq 1 50); do [ -s "$dir/ZSHOT000.PNG" ] && break; sleep 0.1; done
  [ -s "$dir/ZSHOT000.PNG" ] || fail "$manager: F12 wrote no ZSHOT000.PNG"

  expect_picture "$manager, the window as it opened"
  full_screen_and_back "$manager"
  for size in "777 333" "401 599" "643 482" "1001 387"; do
    # shellcheck disable=SC2086
    set -- $size
    xdotool windowsize "$WINDOW" "$1" "$2"
    wait_geometry "* * $1 $2" "$manager, resized to $1 x $2"
    expect_picture "$manager, resized to $1 x $2"
    full_screen_and_back "$manager"
  done
  kill "$ZORBIT_PID"
  wait "$ZORBIT_PID" 2>/dev/null
  ZORBIT_PID=
}
