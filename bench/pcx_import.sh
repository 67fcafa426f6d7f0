#!/usr/bin/env bash
# PCX import through the whole program on the headless machine
# (zorbit-replay): the main menu's Load / PCX, the file chosen, Best Match,
# the picture painted. A 320 x 200 picture (tests/fixtures/im_320x200.pcx)
# and a 65535 x 65535 one (136 MB, made here: runs of 63 pixels, every line
# complete, its palette at the end). Each run is a process of its own: wall
# time and peak resident memory (getrusage), median of RUNS, beside the same
# session without the import. Covers the whole process: start-up, the
# chooser, the import, a screenshot at the end.   bench/pcx_import.sh [BUILD_DIR] [RUNS]
set -u
here="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "${1:-$here/build}"
BUILD_DIR="$(cd "${1:-$here/build}" && pwd)"
runs="${2:-5}"
. "$here/bench/build_lib.sh" pcx_import zorbit-replay
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/small" "$dir/huge" "$dir/none"
cp "$here/tests/fixtures/im_320x200.pcx" "$dir/small/PICTURE.PCX"
python3 - "$dir/huge/PICTURE.PCX" <<'PY'
import struct, sys
side = 65535
header = bytearray(128)
header[0:4] = bytes([10, 5, 1, 8])
struct.pack_into("<HHHH", header, 4, 0, 0, side - 1, side - 1)
header[65] = 1
struct.pack_into("<H", header, 66, side)
full, rest = divmod(side, 63)
lines = []
for c in range(256):
    lines.append(bytes([0xFF, c]) * full + bytes([0xC0 | rest, c]))
with open(sys.argv[1], "wb") as f:
    f.write(header)
    for i in range(side):
        f.write(lines[(i // 7 + 16) % 256])
    f.write(b"\x0c" + bytes((i * 5) % 256 for i in range(768)))
PY
start="key Enter
key Enter"
import="$start
key Esc
click 40 26
click 40 26
click 50 30
click 40 26"
# Both end with a screenshot, to check that the import painted the cells.
printf '%s\nshot screen.png\n' "$start" >"$dir/start.script"
printf '%s\nshot screen.png\n' "$import" >"$dir/import.script"

# Runs the replay RUNS times in $1 with script $2; prints the median wall
# milliseconds and the median peak resident kilobytes.
measure() {
  python3 - "$build/zorbit-replay" "$1" "$2" "$runs" <<'PY'
import os, resource, subprocess, sys, time
replay, where, script, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
walls, peaks = [], []
for _ in range(runs):
    t0 = time.monotonic()
    pid = os.fork()
    if pid == 0:
        os.chdir(where)
        os.execv(replay, [replay, script])
    _, status, usage = os.wait4(pid, 0)
    walls.append((time.monotonic() - t0) * 1000)
    peaks.append(usage.ru_maxrss)
    if status != 0:
        sys.exit("the replay failed")
walls.sort(); peaks.sort()
print("%.1f %d" % (walls[len(walls) // 2], peaks[len(peaks) // 2]))
PY
}
read -r base_ms base_kb < <(measure "$dir/none" "$dir/start.script")
read -r small_ms small_kb < <(measure "$dir/small" "$dir/import.script")
read -r huge_ms huge_kb < <(measure "$dir/huge" "$dir/import.script")
for kind in small huge; do
  cmp -s "$dir/none/screen.png" "$dir/$kind/screen.png" &&
    { echo "the $kind import painted nothing" >&2; exit 1; }
done
printf 'session without an import: %.1f ms, peak %d KB\n' "$base_ms" "$base_kb"
printf 'PCX import 320 x 200 (%d bytes): %.1f ms, peak %d KB\n' \
  "$(stat -c %s "$dir/small/PICTURE.PCX")" "$small_ms" "$small_kb"
printf 'PCX import 65535 x 65535 (%d bytes): %.1f ms, peak %d KB\n' \
  "$(stat -c %s "$dir/huge/PICTURE.PCX")" "$huge_ms" "$huge_kb"
