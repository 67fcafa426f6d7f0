#!/usr/bin/env bash
# Every figure of bench/README.md's table, in one run on one machine:
#   bench/run_all.sh [BUILD_DIR]
# Prints each measurement's own report and keeps the whole output in
# bench/last_run.txt; then writes the table into bench/README.md from that
# output (bench/make_table.py), each figure beside its baseline of the same
# run. About 15 minutes; the window figures run under an Xvfb of their own.
set -u
here="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "${1:-$here/build}"
export BUILD_DIR="$(cd "${1:-$here/build}" && pwd)"
cmake -S "$here" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" >/dev/null || exit 1
out="$here/bench/last_run.txt"

{
  echo "== machine"
  echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), load average $(cut -d' ' -f1-3 /proc/loadavg) at the start, $(g++ --version | head -n1)"
  echo
  echo "== Google Benchmark (medians of 5)"
  "$BUILD_DIR/bench/zorbit_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.2 2>/dev/null | grep -E '_median|Benchmark'
  echo
  echo "== PCX decoding against Pillow"
  "$here/bench/pcx_vs_pillow.sh"
  echo
  echo "== zorbit-convert against ImageMagick"
  "$here/bench/convert_vs_imagemagick.sh" "$BUILD_DIR" 20
  echo
  echo "== idle on every screen"
  "$here/bench/idle_cpu.sh" 10
  echo
  echo "== presenting a frame in the window"
  "$here/bench/present_window.sh"
  echo
  echo "== dragging a line in the editor"
  "$here/bench/drag_fps.sh" 500 1000
  echo
  echo "== key to screen"
  "$here/bench/key_latency.sh" 40
  echo
  echo "== growth with the number of files"
  "$here/bench/growth.sh" "$BUILD_DIR"
  echo
  echo "== PCX import through the program"
  "$here/bench/pcx_import.sh" "$BUILD_DIR" 5
  echo
  echo "== load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
} 2>&1 | tee "$out"
python3 "$here/bench/make_table.py" "$out" "$here/bench/README.md"
