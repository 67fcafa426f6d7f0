/*
 * Checks the memory image format in both directions: building a file from data, parsing a file
 * into its fields, and the two chained. The files are seven header bytes, with the length low byte
 * first in the last two, followed by the data. Expected values are spelled out as bytes, so a
 * mistake shared by builder and parser cannot cancel out there.
 */
#include "formats/memory_image.h"

#include <gtest/gtest.h>

#include "support/file_bytes.h"

namespace {

using testing_support::Bytes;
using testing_support::memoryImageBytes;

TEST(MemoryImage, BuildsTheHeaderAndTheDataVerbatim) {
  Bytes file = formats::buildMemoryImage(Bytes{10, 20, 30});
  EXPECT_EQ(file, (Bytes{0xFD, 0, 0, 0, 0, 3, 0, 10, 20, 30}));
  // 70000 bytes exceed what a 16-bit length can state, so the data are cut to 65535.
  Bytes big(70000, 1);
  Bytes capped = formats::buildMemoryImage(big);
  EXPECT_EQ(capped.size(), 7u + 65535u) << "the length field cannot say more";
  EXPECT_EQ(capped[5], 0xFF);
  EXPECT_EQ(capped[6], 0xFF);
}

TEST(MemoryImage, ParsesWithinTheFileAndReadsWhatIsMissingAsZero) {
  struct Case {
    const char* name;
    Bytes file;
    std::uint16_t length;
    Bytes data;
    std::size_t present;
  };
  // The length field decides the size of the data, and presentBytes tells how many came from the
  // file: length 5 over two bytes gives 1, 2, 0, 0, 0 with 2 present.
  const Case cases[] = {
      {"well formed", memoryImageBytes({1, 2, 3}), 3, {1, 2, 3}, 3},
      {"segment and offset are not used", {0xFD, 0x34, 0x12, 9, 9, 2, 0, 5, 6}, 2, {5, 6}, 2},
      {"length larger than the data", memoryImageBytes({1, 2}, 5), 5, {1, 2, 0, 0, 0}, 2},
      {"length smaller than the data", memoryImageBytes({1, 2, 3, 4}, 2), 2, {1, 2}, 2},
      {"header only", memoryImageBytes({}, 4), 4, {0, 0, 0, 0}, 0},
      {"header cut inside the length field", {0xFD, 0, 0, 0, 0, 4}, 4, {0, 0, 0, 0}, 0},
      {"empty file", {}, 0, {}, 0},
      {"signature not tested", {0x00, 0, 0, 0, 0, 1, 0, 7}, 1, {7}, 1},
  };
  for (const Case& c : cases) {
    formats::MemoryImage m = formats::parseMemoryImage(c.file);
    EXPECT_EQ(m.length, c.length) << c.name;
    EXPECT_EQ(m.data, c.data) << c.name;
    EXPECT_EQ(m.presentBytes, c.present) << c.name;
  }
}

TEST(MemoryImage, ABuiltFileParsesBackToItsData) {
  Bytes data(60120);
  // 13 is odd, so the pattern runs through all 256 byte values before repeating.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 13 + 5);
  formats::MemoryImage m = formats::parseMemoryImage(formats::buildMemoryImage(data));
  EXPECT_EQ(m.signature, formats::memoryImageSignature);
  EXPECT_EQ(m.offset, 0);
  EXPECT_EQ(m.data, data);
}

}  // namespace
