// Sprite files as bytes: which files are frames at all, how many slots a
// file's data make, and the file written for a number of slots.
#include "formats/sprite_file.h"

#include <gtest/gtest.h>

#include "support/file_bytes.h"

namespace {

using testing_support::Bytes;
using testing_support::memoryImageBytes;

// A sprite file of 3 x 3 frames (slots of 7 words, 14 bytes) whose data are
// `bytes` long: the first block's header, then bytes counting up.
Bytes threeByThreeData(std::size_t bytes) {
  Bytes data(bytes);
  for (std::size_t i = 0; i < bytes; ++i) data[i] = static_cast<std::uint8_t>(i + 1);
  const Bytes header = {3 * 8, 0, 3, 0};
  for (std::size_t i = 0; i < header.size() && i < bytes; ++i) data[i] = header[i];
  return memoryImageBytes(data);
}

TEST(SpriteFileFormat, ASlotCountsWhileItsHeaderLiesWithinTheData) {
  struct Case {
    std::size_t dataBytes;
    int slots;  // 0: the file is refused
  };
  const Case cases[] = {
      {2, 0},   // the width word alone: no height to read
      {3, 0},   // a byte of the height
      {12, 0},  // one pixel short of the first frame
      {13, 1},  // the first frame and not a byte more
      {14, 1},  // one whole slot
      {16, 1},  // the next slot's width word
      {17, 1},  // and a byte of its height
      {18, 2},  // the next slot's header
      {28, 2},  // two whole slots
      {32, 3},
  };
  for (const Case& c : cases) {
    const std::optional<formats::SpriteImage> image =
        formats::parseSpriteFile(threeByThreeData(c.dataBytes));
    if (c.slots == 0) {
      EXPECT_FALSE(image) << c.dataBytes << " bytes";
      continue;
    }
    ASSERT_TRUE(image) << c.dataBytes << " bytes";
    EXPECT_EQ(image->blockWords, 7) << c.dataBytes << " bytes";
    EXPECT_EQ(image->slotCount, c.slots) << c.dataBytes << " bytes";
    ASSERT_EQ(image->words.size(), static_cast<std::size_t>(7 * c.slots)) << c.dataBytes;
    for (int k = 0; k < c.slots; ++k) {
      EXPECT_EQ(image->words[7 * k], 24) << c.dataBytes << " bytes, slot " << k;
      EXPECT_EQ(image->words[7 * k + 1], 3) << c.dataBytes << " bytes, slot " << k;
    }
  }
}

TEST(SpriteFileFormat, TheFileHoldsTheFirstSlotsOfTheStoreAndNoMore) {
  const std::vector<std::uint16_t> store = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  struct Case {
    int blockWords, count;
    std::size_t words;  // of the store, from its start, in the file
  };
  const Case cases[] = {
      {3, 2, 6}, {3, 3, 9}, {3, 4, 9}, {3, 0, 0}, {3, -1, 0}, {-3, 2, 0}, {4, 1, 4},
  };
  for (const Case& c : cases) {
    const Bytes file = formats::buildSpriteFile(store, c.blockWords, c.count);
    Bytes data;
    for (std::size_t i = 0; i < c.words; ++i) {
      data.push_back(static_cast<std::uint8_t>(store[i] & 0xFF));
      data.push_back(static_cast<std::uint8_t>(store[i] >> 8));
    }
    EXPECT_EQ(file, memoryImageBytes(data)) << c.count << " slots of " << c.blockWords;
  }
}

}  // namespace
