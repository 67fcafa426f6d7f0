// Pictures that the tests of both indexed PNG encoders (libpng's and the
// browser build's stored one) use: the encoders must agree on them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace testing_support {

// width x height indices from a generator seeded by the size: the same
// pictures on every run, every index value likely in a large one.
std::vector<std::uint8_t> seededIndices(int width, int height);

struct UnencodablePicture {
  const char* name;
  const std::uint8_t* data;
  int width, height;
  std::optional<int> transparent;
};

// The pictures an indexed encoder refuses; those with pixels point at
// sixteen, which the caller holds (a 4 x 4 picture of them is encodable).
std::vector<UnencodablePicture> unencodablePictures(const std::uint8_t* sixteen);

}  // namespace testing_support
