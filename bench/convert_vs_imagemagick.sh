#!/usr/bin/env bash
# Times zorbit-convert's export of two full sheets to PNG against ImageMagick
# re-encoding the same PNGs, side by side in one run:
#   - a full sheet of 3 x 3 frames (3871 frames, a 237 x 147 picture);
#   - a full sheet of 52 x 32 frames (36 frames, the largest sprite file).
# Each is a whole process run, repeated; the script prints the mean and the
# best time of each and the ratio ImageMagick / zorbit-convert. The files are
# in /dev/shm when there is one: our export makes its output durable (fsync
# before the rename) and ImageMagick does not, and on a memory file system
# that flush costs nothing, so neither side waits for a disk. The inputs
# differ: ours reads the sprite file and composes the sheet, ImageMagick
# decodes the PNG ours wrote. The outputs are alike: ImageMagick is asked for
# an indexed PNG (PNG8:, exact for a picture of 256 colours or fewer; left to
# itself it writes RGB, nearly three times the bytes), and the script checks
# that its pixels are ours. `zorbit-convert info` on the sheet (start,
# read, check, no write) is shown as the floor of our runs.
#
# usage: bench/convert_vs_imagemagick.sh [BUILD_DIR] [REPETITIONS]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mkdir -p "${1:-$root/build}"
BUILD_DIR="$(cd "${1:-$root/build}" && pwd)"
reps="${2:-30}"
. "$root/bench/build_lib.sh" convert_vs_imagemagick zorbit-convert
ours="$build/zorbit-convert"
magick=/usr/bin/convert
python=/usr/bin/python3

for tool in "$magick" /usr/bin/compare "$python"; do
  if [ ! -x "$tool" ]; then
    echo "missing $tool (install imagemagick and python3)" >&2
    exit 2
  fi
done

shm=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && shm=/dev/shm
work="$(mktemp -d "$shm/zorbit-im-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The sheets and a palette, written from the documented layouts.
"$python" - "$work" <<'PY'
import random, struct, sys
work = sys.argv[1]
random.seed(7)
def memory_image(data):
    return b'\xfd' + struct.pack('<HHH', 0, 0, len(data)) + data
def sheet(w, h, frames):
    slot = 2 * (w * h // 2 + 3)
    data = bytearray()
    for _ in range(frames):
        block = struct.pack('<HH', w * 8, h) + bytes(random.randrange(256) for _ in range(w * h))
        data += block + bytes(slot - len(block))
    return memory_image(bytes(data))
open(f'{work}/S3X3.SPR', 'wb').write(sheet(3, 3, 3871))
open(f'{work}/S52X32.SPR', 'wb').write(sheet(52, 32, 36))
pal = b''.join(struct.pack('<hhh', i % 64, (i // 4) % 64, (i * 3) % 64) for i in range(256))
open(f'{work}/BENCH.PAL', 'wb').write(memory_image(pal))
PY

# Runs a command reps times; prints "mean best" in milliseconds.
time_runs() {
  local total=0 best="" start end us
  for ((i = 0; i < reps; i++)); do
    start=$EPOCHREALTIME
    "$@" >/dev/null
    end=$EPOCHREALTIME
    us=$(( (${end/./} - ${start/./}) ))
    total=$((total + us))
    if [ -z "$best" ] || [ "$us" -lt "$best" ]; then best=$us; fi
  done
  awk -v t="$total" -v n="$reps" -v b="$best" 'BEGIN { printf "%.2f %.2f\n", t / n / 1000, b / 1000 }'
}

echo "zorbit-convert export vs ImageMagick re-encode to an indexed PNG, $reps runs each ($(nproc) cores, $(uname -m)), files in $shm"
printf '%-22s %-18s %12s %12s\n' "sheet" "tool" "mean ms" "best ms"
for name in S3X3 S52X32; do
  "$ours" export "$work/$name.SPR" --palette "$work/BENCH.PAL" -o "$work/$name.png"
  read -r ours_mean ours_best < <(time_runs "$ours" export "$work/$name.SPR" \
    --palette "$work/BENCH.PAL" -o "$work/$name.png")
  read -r im_mean im_best < <(time_runs "$magick" "$work/$name.png" "PNG8:$work/$name-im.png")
  if ! differ=$(/usr/bin/compare -metric AE "$work/$name.png" "$work/$name-im.png" null: 2>&1) ||
    [ "$differ" != 0 ]; then
    echo "ImageMagick's PNG of $name is not our picture ($differ pixels differ)" >&2
    exit 1
  fi
  read -r info_mean info_best < <(time_runs "$ours" info "$work/$name.SPR")
  size="$("$ours" info "$work/$name.png" | head -1 | sed 's/.*PNG picture, \([0-9]* x [0-9]*\).*/\1/')"
  printf '%-22s %-18s %12s %12s\n' "$name ($size)" "zorbit-convert" "$ours_mean" "$ours_best"
  printf '%-22s %-18s %12s %12s\n' "" "ImageMagick" "$im_mean" "$im_best"
  printf '%-22s %-18s %12s %12s\n' "" "(our info, floor)" "$info_mean" "$info_best"
  awk -v a="$im_mean" -v b="$ours_mean" -v c="$im_best" -v d="$ours_best" \
    'BEGIN { printf "%-22s ImageMagick / ours: %.2f x (mean), %.2f x (best)\n", "", a / b, c / d }'
done
