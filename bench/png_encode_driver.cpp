// Times the converter's indexed PNG encoder (platform::encodeIndexedPng, as
// `zorbit-convert export` calls it) on one picture of palette indices, in
// memory, repeated.
//
//   png_encode_driver PIXELS WIDTH HEIGHT PALETTE ITERATIONS OUT.png
//
// PIXELS holds WIDTH x HEIGHT index bytes row by row, PALETTE 768 bytes of
// red, green and blue. Prints the milliseconds of each encode, the fastest
// first, and the size of the file; the last encode is written to OUT.png so
// that its pixels can be compared with another encoder's.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/png_writer.h"

namespace {

std::vector<std::uint8_t> readAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s PIXELS WIDTH HEIGHT PALETTE ITERATIONS OUT.png\n", argv[0]);
    return 2;
  }
  const std::vector<std::uint8_t> pixels = readAll(argv[1]);
  const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
  const std::vector<std::uint8_t> colours = readAll(argv[4]);
  const int iterations = std::atoi(argv[5]);
  if (width < 1 || height < 1 || iterations < 1 ||
      pixels.size() != static_cast<std::size_t>(width) * height || colours.size() != 768) {
    std::fprintf(stderr, "%s: the pixels or the palette do not have the sizes given\n", argv[0]);
    return 2;
  }
  std::array<platform::Rgb8, 256> palette{};
  for (std::size_t i = 0; i < 256; ++i) {
    palette[i] = {colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]};
  }

  std::vector<double> millis;
  std::vector<std::uint8_t> png;
  for (int n = 0; n < iterations; ++n) {
    const auto start = std::chrono::steady_clock::now();
    png = platform::encodeIndexedPng(pixels.data(), width, height, palette, std::nullopt);
    const auto stop = std::chrono::steady_clock::now();
    millis.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
  }
  if (png.empty()) {
    std::fprintf(stderr, "%s: the encoder failed\n", argv[0]);
    return 1;
  }
  std::ofstream(argv[6], std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  std::sort(millis.begin(), millis.end());
  for (double m : millis) std::printf("%.2f ", m);
  std::printf("%zu\n", png.size());
  return 0;
}
