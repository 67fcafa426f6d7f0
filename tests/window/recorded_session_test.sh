#!/usr/bin/env bash
# zorbit --record: a session in the real window, from an empty directory,
# written down as it happens; zorbit-replay plays the script headless in
# another empty directory. The F12 screenshot taken in the pixel editor and
# every file the session made must be the same, byte for byte. Played once
# more with --window at the window's size, the screenshot must be the
# window's own pixels at that moment, arrow and all, as captured from the X
# server.
set -u
ZORBIT=$1
REPLAY=$2
. "$(dirname "$0")/window_lib.sh"

prepare_two_runs
script=$work/session.txt

command -v import >/dev/null || skip "ImageMagick's import is not installed"
# The window's own pixels just after F12, and its size.
after_shot() {
  import -window "$WINDOW" "$work/captured.png" || fail "the window could not be captured"
  eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
  window_size="${WIDTH}x${HEIGHT}"
}

start_x
start_zorbit "$work/window" --record "$script"
window_session 4 shot
[ "$EXIT_STATUS" = 0 ] || fail "the recorded run's exit status was $EXIT_STATUS"
[ -f "$work/window/ZSHOT000.PNG" ] || fail "F12 wrote no ZSHOT000.PNG"
[ -f "$work/window/TEST.spr" ] || fail "the recorded run saved no TEST.spr"
grep -q '^shot ZSHOT000.PNG$' "$script" || fail "the script does not take the screenshot"
grep -q '^wait until ' "$script" || fail "the script has no times"

(cd "$work/headless" && "$REPLAY" "$script") || fail "the replay of the recording failed"
for f in ZSHOT000.PNG TEST.spr ZORBIT.INI DEFAULT.PAL; do
  cmp "$work/window/$f" "$work/headless/$f" || fail "$f differs between the window and the replay"
done
mkdir "$work/as_shown"
(cd "$work/as_shown" && "$REPLAY" --window "$window_size" "$script") ||
  fail "the replay with --window $window_size failed"
differing=$(compare -metric AE "$work/captured.png" "$work/as_shown/ZSHOT000.PNG" null: 2>&1) ||
  fail "the window showed $differing pixels otherwise than the replay's $window_size shot"
extra=$(cd "$work/window" && ls -A | grep -v '^\.stdout$')
[ "$extra" = "$(cd "$work/headless" && ls -A)" ] ||
  fail "the directories differ: $(ls -A "$work/window") / $(ls -A "$work/headless")"
echo "PASSED: the recorded session replays to the same screenshot and files ($(grep -vc '^#' "$script") lines), and to the window's own $window_size pixels"
