// Times the PCX importer's decoding core on one file: the header check, the
// run-length stream of every line of the picture, and the palette conversion,
// as the import does them, repeated many times.
//
//   pcx_decode_driver FILE.pcx ITERATIONS
//
// Prints the microseconds per decode and a checksum of the picture's pixels
// (the width x height indices, without line padding) for comparison with
// another decoder.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "formats/pcx_decode.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FILE.pcx ITERATIONS\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in),
                                       std::istreambuf_iterator<char>()};
  const long iterations = std::atol(argv[2]);
  if (formats::checkPcx(file) == formats::PcxVerdict::notValid || iterations < 1) {
    std::fprintf(stderr, "%s: not a PCX this importer decodes\n", argv[1]);
    return 2;
  }
  const std::size_t width =
      static_cast<std::size_t>((file[8] | file[9] << 8) - (file[4] | file[5] << 8) + 1);
  const std::size_t lines =
      static_cast<std::size_t>((file[10] | file[11] << 8) - (file[6] | file[7] << 8) + 1);
  const std::size_t length = static_cast<std::size_t>(formats::pcxBytesPerLine(file));

  std::vector<std::uint8_t> pixels(length * lines);
  unsigned long sink = 0;
  const auto start = std::chrono::steady_clock::now();
  for (long n = 0; n < iterations; ++n) {
    sink += static_cast<unsigned long>(formats::checkPcx(file));
    formats::RunLengthStream stream(file);
    for (std::size_t i = 0; i < lines; ++i) {
      stream.decodeLine(length, std::span(pixels).subspan(i * length, length));
    }
    sink += static_cast<unsigned long>(formats::pcxPalette(file)[255].blue);
    sink += pixels[(n % lines) * length];
  }
  const auto stop = std::chrono::steady_clock::now();

  unsigned long checksum = 0;
  for (std::size_t i = 0; i < lines; ++i)
    for (std::size_t j = 0; j < width; ++j) checksum = checksum * 31 + pixels[i * length + j];
  const double micros =
      std::chrono::duration<double, std::micro>(stop - start).count() / iterations;
  std::printf("%.3f %lu %lu\n", micros, checksum % 1000000007UL, sink % 2);
  return 0;
}
