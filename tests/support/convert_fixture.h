// A fresh directory for zorbit-convert tests, the converter run in-process
// on it, files made from their documented layouts (not by the code under
// test), and the decoders of programs no one here wrote: Pillow, run as
// /usr/bin/python3 with a small script.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
using Palette6 = std::array<Rgb, 256>;

struct ConvertRun {
  int status = -1;
  std::string out, err;
};

// One frame: width x height palette indices, row by row.
struct Frame {
  int width = 0, height = 0;
  Bytes pixels;
};

class ConvertTest : public ::testing::Test {
 protected:
  ConvertTest();
  ~ConvertTest() override;

  std::string path(const std::string& name) const { return directory_ + "/" + name; }
  void writeFile(const std::string& name, const Bytes& bytes) const;
  Bytes readFile(const std::string& name) const;
  bool exists(const std::string& name) const;
  // The names in the directory, hidden ones included.
  std::vector<std::string> listing() const;

  // zorbit-convert with these arguments; "@NAME" stands for path(NAME).
  ConvertRun convert(std::vector<std::string> args) const;

  // Runs script with /usr/bin/python3 and Pillow on the arguments ("@NAME"
  // as above); its standard output. Fails the test when the script fails.
  std::string python(const std::string& script, std::vector<std::string> args) const;
  // Whether /usr/bin/python3 with Pillow can run; tests skip otherwise.
  static bool pillowAvailable();

  std::string directory_;
};

// A memory-image file: FD, segment 0, offset 0, the length, the data.
Bytes memoryImage(const Bytes& data);
// A sprite file of frames of one size, each in a slot of
// (width x height) div 2 + 3 words with zero spare bytes.
Bytes spriteFile(const std::vector<Frame>& frames);
// A palette file of 256 entries of 6-bit red, green, blue words.
Bytes paletteFile(const Palette6& palette);
// A palette whose entries all differ; components 0..63.
Palette6 testPalette();
// Frames of pseudo-random pixels (all of them 1..255, so none is blank).
std::vector<Frame> randomFrames(int width, int height, int count, unsigned seed);
// A 6-bit component widened as the PNG palette has it.
int widen(int v);

// The hexadecimal digits of a byte string as Python prints bytes.hex().
Bytes fromHex(const std::string& hex);

}  // namespace testing_support
