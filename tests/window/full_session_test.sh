#!/usr/bin/env bash
# A whole session in the real window, from an empty directory: the first run
# makes its files; a line and a filled box are drawn in the editor on cell 0;
# Copy, Paste into cell 1, Flip x; Save of the first two cells as TEST; Quit
# with " leave "; a second start with TEST on the command line. The saved
# file and the two frames shown after the restart must equal the headless run
# of the same session, pixel for pixel.
set -u
ZORBIT=$1
REPLAY=$2
. "$(dirname "$0")/window_lib.sh"
PY=$(pil_python) || skip "python3 with PIL is needed to compare the frames"

prepare_two_runs

# The session, once as a replay script; the window gets the same steps.
session_script >"$work/session"
cat >"$work/restart" <<'SCRIPT'
key Enter
key Enter
move 300 180
wait 0.5
shot ZSHOT000.PNG
SCRIPT

start_x
start_zorbit "$work/window"
[ -f "$work/window/ZORBIT.INI" ] && [ -f "$work/window/DEFAULT.PAL" ] ||
  fail "the first run made no ZORBIT.INI and DEFAULT.PAL"
window_session 1
[ "$EXIT_STATUS" = 0 ] || fail "the first run's exit status was $EXIT_STATUS"
[ -f "$work/window/TEST.spr" ] || fail "no TEST.spr was saved"
# Two slots of 20 x 20 frames: 7 + 2 x 406 bytes.
[ "$(stat -c %s "$work/window/TEST.spr")" = 819 ] || fail "TEST.spr does not hold two frames"

start_zorbit "$work/window" TEST
answer_box "$INFO_BOX_0" "info box 0"
answer_box "$INFO_BOX_6" "info box 6"
mouse_to 300 180
key F12
wait_file "$work/window/ZSHOT000.PNG" "F12 wrote no ZSHOT000.PNG"
kill "$ZORBIT_PID"

(cd "$work/headless" && "$REPLAY" ../session) || fail "the headless session failed"
(cd "$work/headless" && "$REPLAY" ../restart TEST) || fail "the headless restart failed"
for f in ZORBIT.INI DEFAULT.PAL TEST.spr; do
  cmp "$work/window/$f" "$work/headless/$f" || fail "$f differs from the headless run"
done
"$PY" - "$work/window/ZSHOT000.PNG" "$work/headless/ZSHOT000.PNG" <<'PY' || fail "the frames differ"
import sys
from PIL import Image
a, b = (Image.open(p) for p in sys.argv[1:3])
assert a.mode == b.mode == "P", (a.mode, b.mode)
frames = [(x, y) for x in range(1, 42) if x != 21 for y in range(1, 21)]
diff = [(x, y) for x, y in frames if a.getpixel((x, y)) != b.getpixel((x, y))]
if diff:
    print("differing pixels:", diff[:10])
    sys.exit(1)
drawn = sum(1 for x, y in frames if a.getpixel((x, y)) != 0)
if drawn < 120:
    print("the frames hold only", drawn, "drawn pixels")
    sys.exit(1)
print("frames 0 and 1 equal the headless run:", drawn, "drawn pixels of", len(frames))
PY
echo "PASSED: the whole session in the window equals the headless run"
