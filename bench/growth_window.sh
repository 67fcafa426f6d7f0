#!/usr/bin/env bash
# The chooser, the first save and F12 in the real window under Xvfb, in a
# directory of each number of files given (growth_driver make), the program
# started RUNS times in each, driven by our own X client (x_input):
#   - the first save of a run, under a new name: the Enter that ends the name
#     box to the file's rename into place (growth_driver watch);
#   - F12 three times on the sheet: the key to the shot's rename into place
#     (the first free ZSHOTnnn.PNG); the first of a run apart;
#   - the sprite files' chooser opened three times: the click on "Sprite" to
#     the first frame that shows the chooser as it then stays (input_probe).
# Prints medians as "growth FILES window-NAME VALUE us", like growth.sh.
#   bench/growth_window.sh [RUNS] [COUNTS ...]   (default 5, 10 1000 20000 100000)
. "$(dirname "$0")/window_bench_lib.sh" input_probe bench/input_probe x_input growth_driver
runs="${1:-5}"
shift $(($# > 0 ? 1 : 0))
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(10 1000 20000 100000)
[ -x "$build/tests/x_input" ] || fail "no x_input (the tests build it where X11 and XTest are)"

# One run's input: the info boxes, the save (its animation runs 251
# refreshes), the shots, the chooser.
script() {
  cat <<'EOF'
key Return
pause 500
key Return
pause 500
move 100 100
pause 300
key Escape
pause 500
move 40 41
pause 200
click
pause 500
key Return
pause 500
key Return
pause 500
key s
key h
key e
key e
key t
key 1
pause 300
key Return
pause 5000
EOF
  for _ in 1 2 3; do printf 'key F12\npause 700\n'; done
  for _ in 1 2 3; do
    printf 'key Escape\npause 500\nmove 40 25\npause 200\nclick\npause 500\n'
    printf 'move 40 18\npause 200\nclick\npause 1500\nkey Escape\npause 500\n'
  done
}

watcher=
trap '[ -n "$watcher" ] && kill "$watcher" 2>/dev/null; stop_x; rm -rf "$dir"' EXIT
for n in "${counts[@]}"; do
  find "$dir" -mindepth 1 -delete
  "$build/bench/growth_driver" make "$dir" "$n"
  : >"$dir/.times"
  for run in $(seq 1 "$runs"); do
    "$build/bench/growth_driver" watch "$dir" >"$dir/.made" &
    watcher=$!
    until grep -q watching "$dir/.made" 2>/dev/null; do sleep 0.05; done
    start_zorbit "$dir"
    script | "$build/tests/x_input" "$WINDOW" 50 >"$dir/.sent" || fail "x_input failed"
    sleep 1 # x_input leaves right after its last key
    # Quit's " leave ", the menu's row clicked: the menu opens on the row
    # chosen last, which quit_and_leave's keys do not expect.
    key Escape
    click 40 73
    key Down
    last_key Return
    wait_exit
    [ "$EXIT_STATUS" = 0 ] || fail "the program did not end (status $EXIT_STATUS)"
    kill "$watcher"
    wait "$watcher" 2>/dev/null
    python3 - "$dir/.sent" "$dir/.stdout" "$dir/.made" >>"$dir/.times" <<'PY' || fail "run $run: $(tail -n 1 "$dir/.times")"
import sys

def lines(path):
    with open(path) as f:
        return [l.split() for l in f if l.strip()]

sent, probe, made = (lines(p) for p in sys.argv[1:4])
presents = [(int(e[1]), e[4]) for e in probe if e[0] == "present"]
made = [(int(e[1]), e[2]) for e in made if e[0] == "made"]
stamps = [int(e[1]) for e in sent]

def made_after(t, test):
    return next((m - t for m, name in made if m >= t and test(name)), None)

keys = [(int(e[1]), e[2]) for e in sent if e[0] == "key"]
clicks = [int(e[1]) for e in sent if e[0] == "click"]
out = []
# The Enter after the name's last character is the save.
save = next(t for (t, k), (_, before) in zip(keys[1:], keys) if k == "Return" and before == "1")
out.append(("first-save", made_after(save, lambda name: name == "SHEET1.spr")))
for i, t in enumerate(t for t, k in keys if k == "F12"):
    out.append(("f12-first" if i == 0 else "f12-later",
                made_after(t, lambda name: name.startswith("ZSHOT") and name.endswith(".PNG"))))
# Clicks: Save, then "load..." and "Sprite" for each opening.
for t in clicks[2::2]:
    following = next(s for s in stamps if s > t)
    shown = [h for p, h in presents if p < following]
    settled = shown[-1] if shown else None
    out.append(("chooser-open", next((p - t for p, h in presents if p >= t and h == settled), None)))
for name, ns in out:
    if ns is None:
        sys.exit("no %s seen" % name)
    print(name, ns / 1000)
PY
    rm -f "$dir"/SHEET1.spr "$dir"/ZSHOT*.PNG
  done
  awk -v n="$n" '{ v[$1] = v[$1] " " $2 } END {
    for (k in v) {
      m = split(substr(v[k], 2), a, " ")
      for (i = 1; i <= m; ++i) for (j = i + 1; j <= m; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      printf "growth %d window-%s %.1f us\n", n, k, (m % 2) ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
    } }' "$dir/.times" | sort
done
