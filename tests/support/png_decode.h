// A PNG decoded with libpng's low-level reader, without any transformation:
// the pixels are the stored bytes (indices, or red, green and blue), so tests
// see exactly what an encoder wrote.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/png_writer.h"

namespace testing_support {

struct DecodedPng {
  bool ok = false;
  int width = 0, height = 0, bitDepth = 0, colourType = 0;
  std::vector<platform::Rgb8> palette;
  std::vector<int> alphas;
  std::vector<std::uint8_t> pixels;  // rows one after the other, no padding
};

DecodedPng decode(const std::vector<std::uint8_t>& file);

}  // namespace testing_support
