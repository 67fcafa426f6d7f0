/*
 * Builds sprite and palette files in memory. Both kinds lay out their data as little-endian words
 * and bytes, then pass it to memoryImageBytes, which puts the 7-byte header in front. The
 * overloads taking a pixel function or a Palette6 convert their input and call the basic ones.
 */
#include "support/file_bytes.h"

#include <array>

namespace testing_support {

namespace {
void push16(Bytes& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
}  // namespace

Bytes memoryImageBytes(const Bytes& data, std::optional<std::uint16_t> length,
                       std::uint16_t segment) {
  Bytes out = {0xFD};
  push16(out, segment);
  push16(out, 0);
  // A given length is written as it is, so a test can make a header that disagrees with its data.
  // The default keeps the low 16 bits of the size: 65536 bytes would be written as 0.
  push16(out, length.value_or(static_cast<std::uint16_t>(data.size())));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::uint8_t patternPixel(int frame, int x, int y) {
  // For non-negative arguments the value is 1 to 250, never 0: frame 1 at (2, 3) gives 1 + 80 =
  // 81.
  return static_cast<std::uint8_t>(1 + (frame * 37 + x * 5 + y * 11) % 250);
}

Bytes spriteFileBytes(const std::vector<Frame>& frames) {
  Bytes data;
  for (const Frame& f : frames) {
    // The 3 extra words cover the 4 bytes of width and height and leave spare room. A 3 x 3 frame
    // gets 2 * (4 + 3) = 14 bytes: 4 + 9 used and 1 spare.
    const std::size_t slotBytes = 2 * static_cast<std::size_t>(f.width * f.height / 2 + 3);
    const std::size_t start = data.size();
    // The width is stored times 8, so 16 pixels are written as 128; the height is stored plainly.
    push16(data, f.width * 8);
    push16(data, f.height);
    data.insert(data.end(), f.pixels.begin(), f.pixels.end());
    data.resize(start + slotBytes, 0);
  }
  return memoryImageBytes(data);
}

Bytes spriteFileBytes(int w, int h, int frames,
                      const std::function<std::uint8_t(int, int, int)>& pixel) {
  std::vector<Frame> all;
  for (int f = 0; f < frames; ++f) {
    Frame frame{w, h, {}};
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) frame.pixels.push_back(pixel(f, x, y));
    }
    all.push_back(std::move(frame));
  }
  return spriteFileBytes(all);
}

// The shift binds before the or: bytes 34 12 give 0x1234. at() throws when either byte is past the
// end.
int wordAt(const Bytes& bytes, std::size_t i) { return bytes.at(i) | bytes.at(i + 1) << 8; }

Bytes paletteFileBytes(const std::vector<std::array<int, 3>>& entries) {
  Bytes data;
  for (const auto& e : entries) {
    for (int v : e) push16(data, v);
  }
  return memoryImageBytes(data);
}

Bytes paletteFileBytes(const Palette6& palette) {
  std::vector<std::array<int, 3>> entries;
  for (const Rgb& c : palette) entries.push_back({c.r, c.g, c.b});
  return paletteFileBytes(entries);
}

}  // namespace testing_support
