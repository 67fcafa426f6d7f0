#!/usr/bin/env bash
# Every measurement of bench/README.md's table, in one run on one machine:
#   bench/run_all.sh [BUILD_DIR]
# Prints each measurement's own report; the table in bench/README.md is
# copied from one such run.
set -u
here="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${1:-$here/build}"
cmake -S "$here" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" >/dev/null || exit 1

echo "== machine"
echo "$(nproc) cores; $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); load $(cut -d' ' -f1-3 /proc/loadavg)"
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
echo "== start-up to the first shown frame"
"$here/bench/startup_time.sh" 10
echo
echo "== idle in the main loop"
"$here/bench/idle_cpu.sh" 10
echo
echo "== dragging a line in the editor"
"$here/bench/drag_fps.sh"
echo
echo "== the browser page"
"$here/bench/web_bench.sh"
