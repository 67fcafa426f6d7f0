#!/bin/bash
# zorbit-convert on 4096 x 4096 PNGs against Pillow doing the same work, in
# one run:
#
#   bench/convert_vs_pillow.sh [REPETITIONS]
#
# Import: a 4096 x 4096 sheet of noise in the palette's 256 colours (every
# pixel drawn at random, the worst case for inflating), once indexed and once
# RGB, cut into 12 frames of 64 x 64 (--spacing 1280, --frames 12).
# `zorbit-convert import` runs as a whole process, timed with its peak
# resident memory; Pillow, in /usr/bin/python3, does the same work in
# process: open and load the picture, map an RGB picture's colours to the
# palette's indices (quantize to the palette, no dithering), crop the 12
# frames. That is timed twice: in process, leaving out the interpreter's
# start, the import of PIL and the first open (which loads the PNG plugin),
# its memory given as the process's peak and as the growth over the peak
# before the picture was opened; and as a whole process with its peak
# resident memory, measured as ours is (start, the work, the frames
# written). Both give the same frames: our sprite
# file is exported again and compared with Pillow's crops.
#
# Export: the same indexed PNG of the same pixels written by our encoder
# (png_encode_driver: platform::encodeIndexedPng in memory, as export calls
# it) and by Pillow (Image.frombytes 'P', putpalette, save to memory), on two
# 4096 x 4096 pictures: the 12 frames at --scale 16 (`zorbit-convert export
# --frames 0-11,0-3 --columns 4 --scale 16`, long runs) and the noise
# picture itself. Both use zlib's default level and no row filter for an
# indexed picture; the file sizes are printed, and both files are decoded
# again and compared with the pixels. The whole `zorbit-convert export`
# process is timed too (read the sheet, compose, encode, write), which Pillow
# has no counterpart for.
#
# Last, the memory of the largest picture import takes: 16384 x 16384 RGBA
# (1 GiB of pixels), made row by row with zlib, no Pillow run (Pillow would
# hold the whole picture).
#
# Files are made in /dev/shm when there is one (no disk in the times; our
# outputs' fsync costs nothing there). BUILD_DIR (default build/) is
# configured for Release, and zorbit-convert and png_encode_driver are built
# there.
set -euo pipefail
repetitions="${1:-3}"
. "$(dirname "$0")/build_lib.sh" convert_vs_pillow zorbit-convert png_encode_driver
convert="$build/zorbit-convert"
driver="$build/bench/png_encode_driver"
shm=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && shm=/dev/shm
work="$(mktemp -d "$shm/zorbit-convert-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT

read -r -d '' bench <<'PY' || true
import io, os, random, statistics, struct, subprocess, sys, time, zlib
from PIL import Image

convert, driver, work, repetitions = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
W = H = 4096
F, SPACING, FRAMES = 64, 1280, 12
os.chdir(work)

def run(args):
    """Runs a process under GNU time; its wall milliseconds and peak resident
    kilobytes. (A child's own peak counts the pages of the parent it was
    forked from, so this process's would be in it: time's are a few.)"""
    start = time.perf_counter()
    done = subprocess.run(['/usr/bin/time', '-f', '%M', '-o', 'rss.txt'] + args,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wall = (time.perf_counter() - start) * 1000
    if done.returncode != 0:
        sys.exit('failed: %s\n%s' % (' '.join(args), done.stderr.decode()))
    return wall, int(open('rss.txt').read().split()[-1])

def median_best(values, fmt='%.1f'):
    values = sorted(values)
    return (fmt + ' ms median, ' + fmt + ' best') % (statistics.median(values), values[0])

# The palette: 256 distinct 6-bit colours, widened as a PNG palette shows them.
rng = random.Random(7)
six = rng.sample([(r, g, b) for r in range(0, 64, 3) for g in range(0, 64, 3)
                  for b in range(0, 64, 3)], 256)
widen = lambda v: (v * 255 + 31) // 63
colours = [tuple(widen(v) for v in c) for c in six]
palette_bytes = bytes(v for c in colours for v in c)
open('pal.raw', 'wb').write(palette_bytes)
with open('pal.gpl', 'w') as g:
    g.write('GIMP Palette\nName: bench\n')
    for c in colours:
        g.write('%d %d %d\n' % c)
run([convert, 'palette', 'pal.gpl', 'P.PAL'])

noise = rng.randbytes(W * H)
open('noise.raw', 'wb').write(noise)
picture = Image.frombytes('P', (W, H), noise)
picture.putpalette(palette_bytes)
picture.save('noise_p.png')
picture.convert('RGB').save('noise_rgb.png')
del picture

def cell(k):
    x, y = k % 4 * (F + SPACING), k // 4 * (F + SPACING)
    return (x, y, x + F, y + F)

pillow_import = r'''
import sys, time
from PIL import Image
path, pal, warm = sys.argv[1], sys.argv[2], sys.argv[3] == 'warm'
def status(field):
    for line in open('/proc/self/status'):
        if line.startswith(field):
            return int(line.split()[1])
if warm:
    Image.open(path).load()  # the first open loads the PNG plugin; not timed
    # The peak is counted from here: this process was forked from a larger one.
    open('/proc/self/clear_refs', 'w').write('5')
before = status('VmRSS:')
start = time.perf_counter()
im = Image.open(path)
im.load()
if im.mode != 'P':
    p = Image.new('P', (1, 1))
    p.putpalette(open(pal, 'rb').read())
    im = im.quantize(palette=p, dither=Image.Dither.NONE)
F, S = 64, 1280
frames = [im.crop((k % 4 * (F + S), k // 4 * (F + S), k % 4 * (F + S) + F, k // 4 * (F + S) + F)).tobytes()
          for k in range(12)]
ms = (time.perf_counter() - start) * 1000
peak = status('VmHWM:')
open('pillow_frames.raw', 'wb').write(b''.join(frames))
print(ms, peak, before)
'''

print('Import of a 4096 x 4096 PNG of noise into 12 frames of 64 x 64, %d runs each' % repetitions)
for name in ('noise_p.png', 'noise_rgb.png'):
    size = os.path.getsize(name)
    ours = [run([convert, 'import', name, '--frame', '64x64', '--spacing', str(SPACING),
                 '--frames', str(FRAMES), '--palette', 'P.PAL', '-o', 'OUT.SPR'])
            for _ in range(repetitions)]
    pillow = []
    for _ in range(repetitions):
        out = subprocess.run(['/usr/bin/python3', '-c', pillow_import, name, 'pal.raw', 'warm'],
                             check=True, capture_output=True, text=True).stdout.split()
        pillow.append((float(out[0]), int(out[1]), int(out[2])))
    # The same work as a whole process, timed as ours is.
    pillow_whole = [run(['/usr/bin/python3', '-c', pillow_import, name, 'pal.raw', 'cold'])
                    for _ in range(repetitions)]
    # Our frames, exported in one row, against Pillow's crops.
    run([convert, 'export', 'OUT.SPR', '--palette', 'P.PAL', '--columns', str(FRAMES),
         '-o', 'back.png'])
    back = Image.open('back.png')
    ours_frames = b''.join(back.crop((k * F, 0, k * F + F, F)).tobytes() for k in range(FRAMES))
    truth = Image.frombytes('P', (W, H), noise)
    true_frames = b''.join(truth.crop(cell(k)).tobytes() for k in range(FRAMES))
    agree = ours_frames == true_frames and open('pillow_frames.raw', 'rb').read() == true_frames
    print('  %s (%.1f MB):' % (name, size / 1e6))
    print('    zorbit-convert import (whole process): %s; peak memory %.1f MB' %
          (median_best([o[0] for o in ours]), max(o[1] for o in ours) / 1024))
    print('    Pillow open + load%s + crop (in process): %s; peak memory %.1f MB, %.1f MB over its start' %
          (' + quantize' if 'rgb' in name else '', median_best([p[0] for p in pillow]),
           max(p[1] for p in pillow) / 1024, max(p[1] - p[2] for p in pillow) / 1024))
    print('    Pillow as a whole process (interpreter start, import of PIL, the same work, the frames written): %s; peak memory %.1f MB' %
          (median_best([p[0] for p in pillow_whole]), max(p[1] for p in pillow_whole) / 1024))
    print('    frames: %s' % ('ours and Pillow\'s are the picture\'s' if agree else 'DIFFER'))
    if not agree:
        sys.exit(1)

# Export: the indexed import's frames at scale 16, then the noise itself.
run([convert, 'import', 'noise_p.png', '--frame', '64x64', '--spacing', str(SPACING),
     '--frames', str(FRAMES), '-o', 'NOISE.SPR'])
export_args = [convert, 'export', 'NOISE.SPR', '--palette', 'P.PAL', '--frames', '0-11,0-3',
               '--columns', '4', '--scale', '16', '-o', 'scaled.png']
whole = [run(export_args)[0] for _ in range(repetitions)]
open('scaled.raw', 'wb').write(Image.open('scaled.png').tobytes())

def pillow_encode(raw):
    times, data = [], b''
    for _ in range(repetitions):
        start = time.perf_counter()
        out = io.BytesIO()
        picture = Image.frombytes('P', (W, H), raw)
        picture.putpalette(palette_bytes)
        picture.save(out, 'PNG')
        times.append((time.perf_counter() - start) * 1000)
        data = out.getvalue()
    return times, data

print()
print('Export: an indexed PNG of 4096 x 4096 pixels, encoded in memory, %d runs each' % repetitions)
print('  zorbit-convert export --scale 16 (whole process: read, compose, encode, write): %s' %
      median_best(whole))
for name in ('scaled.raw', 'noise.raw'):
    raw = open(name, 'rb').read()
    line = subprocess.run([driver, name, str(W), str(H), 'pal.raw', str(repetitions), 'ours.png'],
                          check=True, capture_output=True, text=True).stdout.split()
    ours, ours_size = [float(v) for v in line[:-1]], int(line[-1])
    theirs, data = pillow_encode(raw)
    same = (Image.open('ours.png').tobytes() == raw and
            Image.open(io.BytesIO(data)).tobytes() == raw)
    print('  %s:' % ('the 12 frames at --scale 16' if name == 'scaled.raw' else 'noise'))
    print('    ours (encodeIndexedPng): %s, %d bytes' % (median_best(ours), ours_size))
    print('    Pillow (frombytes + save): %s, %d bytes' % (median_best(theirs), len(data)))
    print('    ratio of medians ours / Pillow: %.2f; pixels %s' %
          (statistics.median(ours) / statistics.median(theirs),
           'the same in both' if same else 'DIFFER'))
    if not same:
        sys.exit(1)

# The largest picture accepted: 16384 x 16384 RGBA, written row by row.
side, spacing, border = 16384, 4096, (16384 - 4 * F - 3 * 4096) // 2
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
with open('largest.png', 'wb') as out:
    out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', side, side, 8, 6, 0, 0, 0)))
    deflate = zlib.compressobj(1)
    row = bytearray()
    for x in range(side):
        row += bytes(colours[(x // 7) % 256]) + b'\xff'
    row = b'\0' + bytes(row)
    data = b''
    for y in range(side):
        data += deflate.compress(row)
        if len(data) > 1 << 20:
            out.write(chunk(b'IDAT', data))
            data = b''
    out.write(chunk(b'IDAT', data + deflate.flush()) + chunk(b'IEND', b''))
largest = [run([convert, 'import', 'largest.png', '--frame', '64x64', '--spacing', str(spacing),
                '--border', str(border), '--frames', str(FRAMES), '--palette', 'P.PAL', '-o',
                'LARGEST.SPR'])
           for _ in range(repetitions)]
print()
print('Import of the largest picture taken, 16384 x 16384 RGBA (%.1f MB file): %s; peak memory %.1f MB' %
      (os.path.getsize('largest.png') / 1e6, median_best([l[0] for l in largest]),
       max(l[1] for l in largest) / 1024))
PY

/usr/bin/python3 -c "$bench" "$convert" "$driver" "$work" "$repetitions"
