#!/bin/bash
# Decodes the same 320 x 200 PCX picture with the importer's decoding core and
# with Pillow's decoder, in one run, and prints both times and their ratio.
# The budget: ours faster than Pillow's.
#
#   bench/pcx_vs_pillow.sh [FILE.pcx] [ITERATIONS]
#
# Without a file it compares two pictures: the test fixture im_320x200.pcx
# (a drawing: long runs of one colour) and a 320 x 200 plasma that ImageMagick
# makes for the run (noise: almost every pixel a code of its own, the hard
# case for a run-length decoder).
#
# BUILD_DIR (default build/) is configured for Release and the driver
# target pcx_decode_driver is built there with cmake --build. Pillow runs in
# /usr/bin/python3 and is timed twice: its C decoder alone on the picture data
# (the fair match for our core), and Image.open + load as a Pillow user calls
# it. Both decoders' pixels are compared through a checksum.
set -euo pipefail
iterations="${2:-3000}"
. "$(dirname "$0")/build_lib.sh" pcx_vs_pillow pcx_decode_driver
driver="$build/bench/pcx_decode_driver"

read -r -d '' pillow_timing <<'PY' || true
import io, sys, time
from PIL import Image
path, iterations = sys.argv[1], int(sys.argv[2])
data = open(path, 'rb').read()

im = Image.open(io.BytesIO(data))
decoder_name, extents, offset, args = im.tile[0]
payload = data[offset:]

def decode_only():
    out = Image.core.new(im.mode, im.size)
    decoder = Image._getdecoder(im.mode, decoder_name, args)
    decoder.setimage(out, extents)
    decoder.decode(payload)
    return out

def open_and_load():
    picture = Image.open(io.BytesIO(data))
    picture.load()
    return picture

def per_call(fn):
    fn()
    start = time.perf_counter()
    for _ in range(iterations):
        fn()
    return (time.perf_counter() - start) / iterations * 1e6

decoder_us = per_call(decode_only)
open_us = per_call(open_and_load)
checksum = 0
for p in open_and_load().tobytes():
    checksum = (checksum * 31 + p) & (2**64 - 1)
print(f"{decoder_us:.3f} {open_us:.3f} {checksum % 1000000007}")
PY

compare() {
  local file="$1" ours ours_sum pillow_decoder pillow_open pillow_sum
  read -r ours ours_sum _ < <("$driver" "$file" "$iterations")
  read -r pillow_decoder pillow_open pillow_sum < <(/usr/bin/python3 -c "$pillow_timing" "$file" "$iterations")

  echo "file: $file ($iterations decodes each)"
  printf 'ours (check, run-length stream, palette):  %9.2f us per decode\n' "$ours"
  printf "Pillow's PCX decoder alone:                 %9.2f us per decode\n" "$pillow_decoder"
  printf 'Pillow Image.open + load:                   %9.2f us per decode\n' "$pillow_open"
  if [ "$ours_sum" != "$pillow_sum" ]; then
    echo "pixel checksums differ: ours $ours_sum, Pillow $pillow_sum" >&2
    return 1
  fi
  echo "pixel checksums agree ($ours_sum)"
  awk -v o="$ours" -v d="$pillow_decoder" -v l="$pillow_open" 'BEGIN {
    printf "ratio ours / Pillow decoder:    %.3f\n", o / d
    printf "ratio ours / Pillow open+load:  %.3f\n", o / l
    if (o < d) { print "budget met: ours faster than Pillow'"'"'s decoder"; exit 0 }
    print "budget missed: ours not faster than Pillow'"'"'s decoder"; exit 1
  }'
}

status=0
if [ $# -ge 1 ]; then
  compare "$1" || status=1
else
  compare "$here/tests/fixtures/im_320x200.pcx" || status=1
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  /usr/bin/convert -size 320x200 -seed 3 plasma:fractal -colors 256 -type palette PCX:"$work/plasma.pcx"
  echo
  compare "$work/plasma.pcx" || status=1
fi
exit $status
