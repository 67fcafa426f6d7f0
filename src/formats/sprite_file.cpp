#include "formats/sprite_file.h"

#include <algorithm>
#include <cstring>

#include "formats/image_block.h"
#include "formats/memory_image.h"

namespace formats {

std::optional<SpriteImage> parseSpriteFile(std::span<const std::uint8_t> file) {
  const MemoryImage m = parseMemoryImage(file);
  if (m.presentBytes < blockHeaderBytes) return std::nullopt;
  const int widthWord = m.data[0] | m.data[1] << 8;
  const int height = m.data[2] | m.data[3] << 8;
  const int width = widthWord / 8;
  if (widthWord % 8 != 0 || !validSide(width) || !validSide(height)) return std::nullopt;
  if (m.presentBytes < blockHeaderBytes + static_cast<std::size_t>(width * height)) {
    return std::nullopt;
  }

  SpriteImage image;
  image.frameWidth = width;
  image.frameHeight = height;
  image.blockWords = static_cast<int>(blockWordsFor(width, height));
  // A slot is shown while at least its header lies within the data, as the
  // program always has; what the slot lacks reads as 0. The data hold the
  // first frame whole, so there is always a first slot.
  const int dataWords = static_cast<int>(m.data.size() / 2);
  image.slotCount = (dataWords - 2) / image.blockWords + 1;
  image.words.assign(static_cast<std::size_t>(image.slotCount) * image.blockWords, 0);
  std::memcpy(image.words.data(), m.data.data(), std::min(m.data.size(), image.words.size() * 2));
  for (int k = 0; k < image.slotCount; ++k) {
    image.words[static_cast<std::size_t>(k) * image.blockWords] =
        static_cast<std::uint16_t>(widthWord);
    image.words[static_cast<std::size_t>(k) * image.blockWords + 1] =
        static_cast<std::uint16_t>(height);
  }
  return image;
}

std::vector<std::uint8_t> buildSpriteFile(std::span<const std::uint16_t> store, int blockWords,
                                          int count) {
  const std::size_t words = std::min(
      store.size(), static_cast<std::size_t>(std::max(count, 0)) * std::max(blockWords, 0));
  return buildMemoryImage(
      std::span(reinterpret_cast<const std::uint8_t*>(store.data()), words * 2));
}

}  // namespace formats
