# Shared start of the window measurements: builds the targets, starts an X
# server of our own and makes an empty directory to run in.
#   . bench/window_bench_lib.sh TARGET PROGRAM [MORE TARGETS]
# (PROGRAM relative to the build, which takes --record as the program does;
# MORE TARGETS are built too, and the window tests' ui_places.)
# Sets here, build, dir, ZORBIT; brings the functions of the window tests.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/build_lib.sh" "$(basename "$0")" "$1" ui_places "${@:3}"
ZORBIT="$build/$2"
REPLAY=
UI_PLACES="$build/tests/ui_places"
. "$here/tests/window/window_lib.sh"
dir=$(mktemp -d)
trap 'stop_x; rm -rf "$dir"' EXIT
start_x

# Ends the program from the sheet through Quit's " leave "; fails unless it
# ended with status 0.
quit_and_leave() {
  key Escape
  wait_box "$MAIN_MENU" "the main menu"
  key Down
  key Return
  wait_box "10 10 74 34" "the Quit question"
  key Down
  last_key Return # sent as the keyboard's own: the window is gone after it
  wait_exit
  [ "$EXIT_STATUS" = 0 ] || fail "the program did not end (status $EXIT_STATUS)"
}
