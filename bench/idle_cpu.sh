#!/usr/bin/env bash
# What the real program costs while the user does nothing: zorbit under Xvfb
# on each of its waiting screens, with the pointer still, for SECONDS each.
# Reports per screen our CPU time over wall time (all threads), our wake-ups
# a second (context switches of all our threads), and the X server's CPU
# beside the X server's with no program running over the same time.
# Budgets: 0.3 % of one core and 20 wake-ups a second on every screen, the
# animation preview 0.5 %; holding a scroll button of the file chooser, a
# button of the resize screen or of the preview 5 %.
#   bench/idle_cpu.sh [SECONDS] [SHOTS_DIR]
# With SHOTS_DIR, each screen's picture (F12) is kept there, to check that
# the steps reached the screen named. IDLE_PROGRAM, when set, is the program
# to measure instead of this build's (another build's, for a figure before
# and after a change); IDLE_SCREENS, when set, names the screens measured
# (the others are still passed through, but not sampled).
. "$(dirname "$0")/window_bench_lib.sh" zorbit zorbit blink_driver
ZORBIT="${IDLE_PROGRAM:-$ZORBIT}"
seconds="${1:-10}"
shots="${2:-}"

# CPU time of all the process's threads in microseconds (the scheduler's
# own count, finer than the clock ticks of /proc/PID/stat).
cpu_us() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%d", n / 1000}'; }
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {n += $2} END {print n + 0}'
}
now_ns() { date +%s%N; }

# Measures for $seconds: sets CPU and XCPU (microseconds), WAKE (switches)
# and WALL (microseconds).
sample() {
  local pid=$1
  local c0 w0 x0 t0 c1 w1 x1 t1
  c0=$(cpu_us "$pid"); w0=$(switches "$pid"); x0=$(cpu_us "$XVFB_PID"); t0=$(now_ns)
  sleep "$seconds"
  c1=$(cpu_us "$pid"); w1=$(switches "$pid"); x1=$(cpu_us "$XVFB_PID"); t1=$(now_ns)
  CPU=$((c1 - c0))
  WAKE=$((w1 - w0))
  XCPU=$((x1 - x0))
  WALL=$(((t1 - t0) / 1000))
}

# The X server alone, for the comparison: after the second that measure
# also waits, so that the server's own start is not counted.
sleep 1
sample "$XVFB_PID"
x_alone=$XCPU
x_alone_wall=$WALL

report() {
  awk -v name="$1" -v c="$CPU" -v w="$WAKE" -v x="$XCPU" -v wall="$WALL" \
    -v xa="$x_alone" -v xaw="$x_alone_wall" -v budget="$2" 'BEGIN {
    printf "%-26s %6.2f %% of one core (budget %s %%), %6.1f wake-ups/s, X server %5.2f %% (alone %5.2f %%)\n",
      name, 100 * c / wall, budget, 1e6 * w / wall, 100 * x / wall, 100 * xa / xaw }'
}

# Starts the program afresh on the sheet, with the pointer over a cell.
fresh_sheet() {
  [ -n "${ZORBIT_PID:-}" ] && kill "$ZORBIT_PID" 2>/dev/null && wait "$ZORBIT_PID" 2>/dev/null
  rm -f "$dir"/ZSHOT*.PNG
  start_zorbit "$dir"
  answer_box "$INFO_BOX_0" "info box 0"
  answer_box "$INFO_BOX_6" "info box 6"
  mouse_to 100 100
}

# The edit menu of the cell under (100, 100), then its item $1.
edit_command() {
  click 100 100
  wait_box "$EDIT_MENU" "the edit menu"
  click $(menu_item edit "$1")
}

# The main menu, then load...'s question.
load_question() {
  key Escape
  wait_box "$MAIN_MENU" "the main menu"
  click $(menu_item main "load...")
  wait_box "$LOAD_QUESTION" "load...'s question"
}

# Resize's question whether to save first, answered " No ".
resize_without_saving() {
  edit_command Resize
  wait_box "10 10 242 50" "Resize's question"
  click 40 33                    # " No "
}
INFO_BOX_5="5 10 229 74"

# Measures the screen, then keeps its picture (as it is at the end, so that
# a held button's picture shows how far its repeats went).
measure() {
  local name=$1 budget=$2
  [ -n "${IDLE_SCREENS:-}" ] && [[ " $IDLE_SCREENS " != *" $name "* ]] && return
  sleep 1
  sample "$ZORBIT_PID"
  report "$name" "$budget"
  if [ -n "$shots" ]; then
    key F12
    mkdir -p "$shots"
    mv "$dir"/ZSHOT*.PNG "$shots/$name.png" 2>/dev/null
  fi
}

fresh_sheet
measure sheet 0.3

key Escape                       # the main menu
measure menu 0.3

fresh_sheet
edit_command "Edit "
answer_box "$INFO_BOX_3" "info box 3"
mouse_to 100 100
measure editor 0.3

fresh_sheet
edit_command Color
answer_box "$INFO_BOX_4" "info box 4"
mouse_to 100 100
measure colour-view 0.3

fresh_sheet
load_question
click 40 33                      # "Palette": the chooser lists DEFAULT.PAL
measure chooser 0.3

fresh_sheet
resize_without_saving
mouse_to 100 100
measure resize 0.3

fresh_sheet
key Escape
wait_box "$MAIN_MENU" "the main menu"
click $(menu_item main "Save")
answer_box "1 10 313 58" "info box 2"   # the outline follows the pointer
measure save-outline 0.3

fresh_sheet
edit_command Animate
answer_box "$INFO_BOX_5" "info box 5"
mouse_to 300 20
measure preview 0.5

# Holding the chooser's scroll-down arrow: enough names to scroll through.
fresh_sheet
for n in $(seq 100 400); do cp "$dir/DEFAULT.PAL" "$dir/P$n.PAL"; done
load_question
click 40 33                      # "Palette"
mouse_to 122 151                 # the arrow at the foot of the scroll bar
button down
measure chooser-scrolling 5
button up
rm -f "$dir"/P*.PAL

# Holding a button that repeats: the resize screen's X2 down arrow (a step
# every 0.15 s until X2 reaches its least), the preview's delay up arrow
# (every 0.25 s until the longest delay, the frames running meanwhile).
fresh_sheet
resize_without_saving
mouse_to 152 82
button down
measure resize-button-held 5
button up

fresh_sheet
edit_command Animate
answer_box "$INFO_BOX_5" "info box 5"
mouse_to 188 100
button down
measure preview-button-held 5
button up

# The blink's timing, on the sheet with the pointer still: every picture
# shown then is a blink.
[ -n "${IDLE_SCREENS:-}" ] && [[ " $IDLE_SCREENS " != *" blink "* ]] && exit 0
kill "$ZORBIT_PID" 2>/dev/null && wait "$ZORBIT_PID" 2>/dev/null
INPUT_LOG=$dir/.blink-input.txt
(cd "$dir" && exec "$build/bench/blink_driver" --record "$INPUT_LOG" 4 "$seconds") >"$dir/.blink" 2>&1 &
ZORBIT_PID=$!
WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --name '^\*?Zorbit( - |$)' | head -n 1)
answer_box "$INFO_BOX_0" "info box 0"
answer_box "$INFO_BOX_6" "info box 6"
mouse_to 100 100
wait "$ZORBIT_PID"
ZORBIT_PID=
echo "blink on the idle sheet: $(cat "$dir/.blink") (every 400 ms, within 10 ms)"
