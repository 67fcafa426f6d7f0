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
  push16(out, length.value_or(static_cast<std::uint16_t>(data.size())));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::uint8_t patternPixel(int frame, int x, int y) {
  return static_cast<std::uint8_t>(1 + (frame * 37 + x * 5 + y * 11) % 250);
}

Bytes spriteFileBytes(int w, int h, int frames,
                      const std::function<std::uint8_t(int, int, int)>& pixel) {
  const int slotBytes = 2 * (w * h / 2 + 3);
  Bytes data;
  for (int f = 0; f < frames; ++f) {
    Bytes slot;
    push16(slot, w * 8);
    push16(slot, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) slot.push_back(pixel(f, x, y));
    }
    slot.resize(static_cast<std::size_t>(slotBytes), 0);
    data.insert(data.end(), slot.begin(), slot.end());
  }
  return memoryImageBytes(data);
}

int wordAt(const Bytes& bytes, std::size_t i) { return bytes.at(i) | bytes.at(i + 1) << 8; }

Bytes paletteFileBytes(const std::vector<std::array<int, 3>>& entries) {
  Bytes data;
  for (const auto& e : entries) {
    for (int v : e) push16(data, v);
  }
  return memoryImageBytes(data);
}

}  // namespace testing_support
