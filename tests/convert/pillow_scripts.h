// Small Python scripts that make and read pictures with Pillow, for the
// converter's tests: files made and read by a program no one here wrote.
#pragma once

namespace testing_support {

// Pillow's view of a PNG: format, mode, size, transparent index (-1 for
// none), the palette and the pixels as hexadecimal.
inline constexpr const char* dumpPng = R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
im.load()
t = im.info.get('transparency')
print(im.format, im.mode, im.size[0], im.size[1], t if isinstance(t, int) else -1)
print(bytes(im.getpalette()[:768]).hex() if im.mode == 'P' else '-')
print(im.tobytes().hex())
)";

// Pillow's view of a GIF: frame count and loop count, then per frame its
// duration in milliseconds and its pixels as red, green, blue.
inline constexpr const char* dumpGif = R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
print(im.format, im.n_frames, im.info.get('loop', -1), im.size[0], im.size[1])
for i in range(im.n_frames):
    im.seek(i)
    print(im.info.get('duration', -1), im.convert('RGB').tobytes().hex())
)";

// A PNG made by Pillow from raw pixels: mode, width, height, raw file, the
// palette file of 768 bytes for mode P (or -), output.
inline constexpr const char* makePng = R"(
import sys
from PIL import Image
mode, w, h, raw, pal, out = sys.argv[1:7]
im = Image.frombytes(mode, (int(w), int(h)), open(raw, 'rb').read())
if pal != '-':
    im.putpalette(open(pal, 'rb').read())
im.save(out)
)";

// Pillow's RGB, RGBA or greyscale copy of a PNG: input, mode, output.
inline constexpr const char* convertMode = R"(
import sys
from PIL import Image
Image.open(sys.argv[1]).convert(sys.argv[2]).save(sys.argv[3])
)";

// Pillow's copy of a PNG quantized, without dithering, to the colours of a
// palette file: input, palette (768 bytes), output.
inline constexpr const char* quantizeTo = R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGB')
p = Image.new('P', (1, 1))
p.putpalette(open(sys.argv[2], 'rb').read())
im.quantize(palette=p, dither=Image.Dither.NONE).save(sys.argv[3])
)";

}  // namespace testing_support
