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
extra=$(cd "$work/window" && ls -A | grep -v '^\.stdout$')
[ "$extra" = "$(cd "$work/headless" && ls -A)" ] ||
  fail "the directories differ: $(ls -A "$work/window") / $(ls -A "$work/headless")"
echo "PASSED: the recorded session replays to the same screenshot and files ($(grep -vc '^#' "$script") lines)"
