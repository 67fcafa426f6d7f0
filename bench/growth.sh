#!/usr/bin/env bash
# What could grow with the number of files in the directory, at 10, 1,000,
# 20,000 and 100,000 files (growth_driver make): each figure of
# growth_driver (name lookups, saves, the chooser, the first save of a run,
# F12, the headless start-up), start-up to the first shown frame of the real
# window under Xvfb (startup_time.sh), and the chooser, the first save and
# F12 in that window (growth_window.sh).
#   bench/growth.sh [BUILD_DIR] [COUNTS ...]
# Prints one line per figure: "growth FILES NAME VALUE UNIT".
set -u
here="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "${1:-$here/build}"
export BUILD_DIR="$(cd "${1:-$here/build}" && pwd)"
shift $(($# > 0 ? 1 : 0))
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(10 1000 20000 100000)
. "$here/bench/build_lib.sh" growth growth_driver
for n in "${counts[@]}"; do
  dir=$(mktemp -d)
  "$BUILD_DIR/bench/growth_driver" make "$dir" "$n"
  "$BUILD_DIR/bench/growth_driver" time "$dir" | sed "s/^/growth $n /"
  rm -rf "$dir"
  "$here/bench/startup_time.sh" 10 "$n" | awk -v n="$n" '/later runs/ {
    for (i = 1; i <= NF; ++i) if ($i == "median") print "growth", n, "window-startup", $(i + 1) * 1000, "us" }'
  "$here/bench/growth_window.sh" 3 "$n" | grep '^growth '
done
