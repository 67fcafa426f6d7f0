// The PCX fixtures made by other programs, and Pillow's decoding of them.
//
// tests/fixtures/NAME.pcx was made by ImageMagick or Pillow and NAME.idx holds
// what Pillow's decoder makes of it: width and height as 16-bit little-endian
// words, the pixel indices row by row, then the 768 palette bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

inline std::vector<std::uint8_t> readFixture(const std::string& name) {
  std::ifstream in(std::string(ZORBIT_FIXTURES) + "/" + name, std::ios::binary);
  if (!in) ADD_FAILURE() << "missing fixture " << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct PillowDecoding {
  int width = 0, height = 0;
  std::vector<std::uint8_t> indices;  // width x height, row by row
  std::vector<std::uint8_t> palette;  // 768 bytes: red, green, blue

  int index(int column, int line) const { return indices[line * width + column]; }
};

inline PillowDecoding readPillowDecoding(const std::string& name) {
  std::vector<std::uint8_t> bytes = readFixture(name + ".idx");
  PillowDecoding d;
  if (bytes.size() < 4) return d;
  d.width = bytes[0] | bytes[1] << 8;
  d.height = bytes[2] | bytes[3] << 8;
  const std::size_t pixels = static_cast<std::size_t>(d.width) * d.height;
  if (bytes.size() != 4 + pixels + 768) {
    ADD_FAILURE() << name << ".idx has " << bytes.size() << " bytes";
    d.width = d.height = 0;
    return d;
  }
  d.indices.assign(bytes.begin() + 4, bytes.begin() + 4 + pixels);
  d.palette.assign(bytes.begin() + 4 + pixels, bytes.end());
  return d;
}

}  // namespace testing_support
