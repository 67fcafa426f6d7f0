#!/usr/bin/env bash
# The real window in a directory of 20,000 files: the sprite files' chooser
# scrolled past its first page, then F12 twice. The earlier screenshots
# ZSHOT000 to ZSHOT099 are there but for 057, and 042 only in lower case, so
# the first F12 must write ZSHOT057.PNG and the second ZSHOT100.PNG, leaving
# every other file as it was. The first screenshot must equal the headless
# run of the same input in a copy of the directory: the chooser listed the
# same names in the same order. (The headless run goes first: the window's
# F12 waits until the window shows what the last key did, the picture of the
# headless run.)
set -u
ZORBIT=$1
REPLAY=$2
. "$(dirname "$0")/window_lib.sh"

prepare_two_runs

# 19,900 sprite files and the 99 shots, in an order unlike their names'; a
# tenth of the sprite names in lower case, one long name.
python3 - "$work/window" <<'PY'
import os, sys
where = sys.argv[1]
for i in range(19900):
    n = (i * 7919) % 19900
    name = "S%05d.SPR" % n
    if n % 10 == 3:
        name = name.lower()
    with open(os.path.join(where, name), "wb") as f:
        f.write(bytes(n % 50 + 1))
for n in range(100):
    if n == 57:
        continue
    name = "zshot042.png" if n == 42 else "ZSHOT%03d.PNG" % n
    with open(os.path.join(where, name), "wb") as f:
        f.write(b"shot %d" % n)
with open(os.path.join(where, "my long sheet.spr"), "wb") as f:
    f.write(b"x")
PY
cp -a "$work/window/." "$work/headless/"
before=$(cd "$work/window" && find . -type f -printf '%s %p\n' | sort | md5sum)
[ "$(find "$work/window" -type f | wc -l)" = 20000 ] || fail "the directory does not hold 20,000 files"

{
  printf 'key Enter\nkey Enter\nmove 30 30\nkey Esc\nclick %s\nclick 40 18\n' "$(menu_item main "load...")"
  for _ in $(seq 1 20); do echo "key Down"; done
  echo "shot ZSHOT057.PNG"
} | replay_in "$work/headless"
[ -s "$work/headless/ZSHOT057.PNG" ] || fail "the headless run wrote no ZSHOT057.PNG"

start_x
start_zorbit "$work/window"
answer_box "$INFO_BOX_0" "info box 0"
answer_box "$INFO_BOX_6" "info box 6"
mouse_to 30 30
key Escape            # the main menu
wait_box "$MAIN_MENU" "the main menu"
click $(menu_item main "load...")
wait_box "$LOAD_QUESTION" "load...'s question"
click 40 18           # "Sprite" in its question: the chooser
for _ in $(seq 1 20); do key Down; done
# The chooser acts on a key a tick after reading it.
wait_until "the chooser never showed the headless run's picture" \
  shows_picture "$work/headless/ZSHOT057.PNG"
key F12
wait_file "$work/window/ZSHOT057.PNG" "the first F12 wrote no ZSHOT057.PNG"
key F12
wait_file "$work/window/ZSHOT100.PNG" "the second F12 wrote no ZSHOT100.PNG"
key Escape            # the chooser closed
kill "$ZORBIT_PID"

after=$(cd "$work/window" && find . -type f ! -name ZSHOT057.PNG ! -name ZSHOT100.PNG \
  ! -name ZORBIT.INI ! -name DEFAULT.PAL ! -name '.*' -printf '%s %p\n' | sort | md5sum)
[ "$before" = "$after" ] || fail "F12 changed or added other files"

cmp "$work/window/ZSHOT057.PNG" "$work/headless/ZSHOT057.PNG" ||
  fail "the window's screenshot of the chooser differs from the headless run"
cmp "$work/window/ZSHOT057.PNG" "$work/window/ZSHOT100.PNG" ||
  fail "the second screenshot shows another picture"
echo "PASSED: 20,000 files: the chooser as in the headless run, F12 wrote ZSHOT057 then ZSHOT100"
