#!/usr/bin/env python3
"""Writes the hand-made seed inputs of fuzz/corpus/ (the PCX fuzzer also
seeds from tests/fixtures/, which other programs made). Run it from anywhere;
it rewrites the files it owns and leaves the others."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def write(reader, name, data):
    os.makedirs(os.path.join(here, reader), exist_ok=True)
    with open(os.path.join(here, reader, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def memory_image(data, length=None):
    return bytes([0xFD]) + struct.pack("<HHH", 0, 0, len(data) if length is None else length) + data


def sprite(w, h, frames, length=None, cut=None):
    words = w * h // 2 + 3
    data = b""
    for f in range(frames):
        pixels = bytes((f * 37 + y * w + x) % 256 for y in range(h) for x in range(w))
        slot = struct.pack("<HH", w * 8, h) + pixels
        data += slot + bytes(2 * words - len(slot))
    file = memory_image(data, length)
    return file if cut is None else file[:cut]


# Sprite files (the loader and Copy from).
write("sprite_file", "one_3x3.spr", sprite(3, 3, 1))
write("sprite_file", "two_20x20.spr", sprite(20, 20, 2))
write("sprite_file", "one_64x64.spr", sprite(64, 64, 1))
write("sprite_file", "five_7x5.spr", sprite(7, 5, 5))
write("sprite_file", "promises_more_16x16.spr", sprite(16, 16, 2, length=2000))
write("sprite_file", "cut_short_16x16.spr", sprite(16, 16, 2, cut=300))
write("sprite_file", "length_under_data.spr", sprite(8, 8, 3, length=100))
write("sprite_file", "odd_width_word.spr", memory_image(struct.pack("<HH", 21, 4) + bytes(16)))
write("sprite_file", "header_only.spr", memory_image(b""))
# One frame more than the twelve cells of a 64 x 64 sheet: the only way to
# files with frames beyond the grid is this long (53 kB, but packed small).
write("sprite_file", "thirteen_64x64.spr", sprite(64, 64, 13))

# Palette files.
ramp = b"".join(struct.pack("<hhh", i % 64, (i * 3) % 64, 63 - i % 64) for i in range(256))
write("palette_file", "ramp.pal", memory_image(ramp))
write("palette_file", "short.pal", memory_image(ramp[:100]))
write("palette_file", "length_zero.pal", memory_image(ramp, length=0))
write("palette_file", "wide_components.pal",
      memory_image(b"".join(struct.pack("<hhh", 1000, -5, 255) for _ in range(256))))

# Configuration files.
write("config_file", "default.ini", '"zorbit 2.0","DEFAULT.PAL",20,20,14\r\n')
write("config_file", "other.ini", '"zorbit 2.0","HERO.PAL",32,16,200\r\n')
write("config_file", "blanks.ini", '  "zorbit 2.0", "A B.PAL" , 3 ,64, 1')
write("config_file", "few_fields.ini", '"zorbit 2.0","DEFAULT.PAL"\r\n')
write("config_file", "out_of_range.ini", '"zorbit 2.0","../ETC.PAL",-1,65,0\r\n')
write("config_file", "wrong_case.ini", '"Zorbit 2.0","DEFAULT.PAL",20,20,14\r\n')
write("config_file", "open_quote.ini", '"zorbit 2.0","DEFAULT.PAL,20')

# Replay scripts.
write("replay_script", "every_command.txt",
      "# a comment\nmove 40 73\npress\nrelease left\nclick 10 20 right\nkey Enter\n"
      "key F12\ntype hero #1\nwait 0.5\nshot SCREEN.png\n")
write("replay_script", "far_off.txt", "move -5 400\nclick 319 199\nkey PageDown\n")
write("replay_script", "bad.txt", "move 1\n")

# PCX pictures beyond the fixtures: the cases the header check refuses or
# questions.
header = bytearray(128)
header[0], header[1], header[2], header[3] = 10, 5, 1, 8
header[65] = 1
header[66:68] = struct.pack("<H", 24)
data = bytes([0xC5, 3, 7, 0xFF, 9]) * 10
palette = bytes(range(256)) * 3
write("pcx_import", "small.pcx", bytes(header) + data + b"\x0c" + palette)
planes = bytearray(header)
planes[65] = 3
write("pcx_import", "three_planes.pcx", bytes(planes) + data + b"\x0c" + palette)
zero = bytearray(header)
zero[66:68] = b"\0\0"
write("pcx_import", "zero_line.pcx", bytes(zero) + data + b"\x0c" + palette)
write("pcx_import", "header_only.pcx", bytes(header))

# Inputs as long as real files, so that the fuzzers start from the sizes the
# readers meet: a whole 320 x 200 picture, a configuration of 8 KB.
picture = bytearray(header)
picture[8:10] = struct.pack("<H", 319)
picture[10:12] = struct.pack("<H", 199)
picture[66:68] = struct.pack("<H", 320)
pixels = bytearray()
for y in range(200):
    for x in range(320):
        v = (x * 3 + y * 5) % 256
        pixels += bytes([0xC1, v]) if v >= 192 else bytes([v])
write("pcx_import", "full_320x200.pcx", bytes(picture) + bytes(pixels) + b"\x0c" + palette)

lines = '"zorbit 2.0"\r\n"DEFAULT.PAL"\r\n32\r\n16\r\n9\r\n'
write("config_file", "long_8k.ini", lines + " " * (8192 - len(lines) - 2) + "\r\n")



# Animated GIFs and the palettes of the hexadecimal formats (zorbit-convert).
def gif(w, h, images, loop=None, table=bytes.fromhex("000000ffffff")):
    out = b"GIF89a" + struct.pack("<HHBBB", w, h, 0x80, 0, 0) + table
    if loop is not None:
        out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01" + struct.pack("<H", loop) + b"\x00"
    for (x, y, iw, ih, disposal, transparent, delay, flags, data) in images:
        packed = (disposal << 2) | (1 if transparent is not None else 0)
        out += b"\x21\xf9\x04" + struct.pack("<BHB", packed, delay, transparent or 0) + b"\x00"
        out += b"," + struct.pack("<HHHHB", x, y, iw, ih, flags) + b"\x08" + bytes([len(data)]) + data + b"\x00"
    return out + b";"


# 4 x 4 pixels, (i mod 3) mod 2, as Pillow codes them.
four = bytes.fromhex("000104002090e0c082080302")
write("convert_inputs", "two_frames.gif",
      gif(6, 5, [(0, 0, 4, 4, 1, None, 10, 0, four), (2, 1, 4, 4, 2, 0, 30, 0, four)], loop=0))
write("convert_inputs", "disposal_previous.gif",
      gif(4, 4, [(0, 0, 4, 4, 3, 1, 5, 0, four), (0, 0, 4, 4, 1, None, 5, 0x40, four)], loop=3))
write("convert_inputs", "claims_65535_square.gif", gif(4, 4, [(0, 0, 65535, 65535, 0, None, 0, 0, four)]))
write("convert_inputs", "outside_the_screen.gif", gif(4, 4, [(3, 3, 4, 4, 0, None, 0, 0, four)]))
write("convert_inputs", "cut_short.gif", gif(4, 4, [(0, 0, 4, 4, 0, None, 0, 0, four)])[:30])
write("convert_inputs", "lospec.hex", "ff0000\n00ff00\n0000ff\n")
write("convert_inputs", "paint_net.txt", "; paint.net Palette File\r\n; Palette Name: x\r\nFFFF0000\r\nFF00FF00\r\n")
