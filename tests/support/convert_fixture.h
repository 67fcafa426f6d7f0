// A fresh directory for zorbit-convert tests, the converter run in-process
// on it, test pictures and palettes (the files themselves are built by
// support/file_bytes.h), and the decoders of programs no one here wrote:
// Pillow, run as /usr/bin/python3 with a small script.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/scratch_directory.h"

namespace testing_support {

struct ConvertRun {
  int status = -1;
  std::string out, err;
};

class ConvertTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return scratch_.path(name); }
  void writeFile(const std::string& name, const Bytes& bytes) const { scratch_.write(name, bytes); }
  Bytes readFile(const std::string& name) const { return scratch_.read(name); }
  bool exists(const std::string& name) const { return scratch_.exists(name); }
  // The names in the directory, hidden ones included, sorted.
  std::vector<std::string> listing() const { return scratch_.names(); }

  // zorbit-convert with these arguments; "@NAME" stands for path(NAME).
  ConvertRun convert(std::vector<std::string> args) const;

  // Runs script with /usr/bin/python3 and Pillow on the arguments ("@NAME"
  // as above); its standard output. Fails the test when the script fails.
  std::string python(const std::string& script, std::vector<std::string> args) const;
  // Whether /usr/bin/python3 with Pillow can run; tests skip otherwise.
  static bool pillowAvailable();

  ScratchDirectory scratch_{"convert"};
  const std::string& directory_ = scratch_.path();
};

// A palette whose entries all differ; components 0..63.
Palette6 testPalette();
// Frames of pseudo-random pixels (all of them 1..255, so none is blank).
std::vector<Frame> randomFrames(int width, int height, int count, unsigned seed);
// A 6-bit component widened as the PNG palette has it.
int widen(int v);

// The hexadecimal digits of a byte string as Python prints bytes.hex().
Bytes fromHex(const std::string& hex);

}  // namespace testing_support
