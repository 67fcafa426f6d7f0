// The browser build's PNG encoder: its files decode, with libpng, to the
// same colours as those of the libpng encoder, across several deflate blocks
// and with a transparent entry.
#include "platform/web/stored_png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <vector>

#include "support/png_cases.h"

namespace platform {
namespace {

// The file decoded to 8-bit RGBA by libpng's simplified reader; empty when
// libpng refuses it.
std::vector<std::uint8_t> decodeRgba(const std::vector<std::uint8_t>& file, int* width,
                                     int* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) return {};
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return rgba;
}

TEST(StoredPng, DecodesToThePictureAndToWhatLibpngsEncoderGives) {
  struct Case {
    int width, height;
    std::optional<int> transparent;
  };
  // 320 x 200 fits one stored block; 400 x 300 and 1000 x 70 need two.
  const Case cases[] = {{1, 1, std::nullopt}, {7, 3, 0},       {320, 200, std::nullopt},
                        {320, 200, 5},        {400, 300, 255}, {1000, 70, std::nullopt}};
  // Every entry its own colour, so that each index shows in the decoded one.
  std::array<Rgb8, 256> palette;
  for (int i = 0; i < 256; ++i) {
    palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                  static_cast<std::uint8_t>(i * 7)};
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << " x " << c.height << " transparent " << c.transparent.value_or(-1));
    std::vector<std::uint8_t> pixels = testing_support::seededIndices(c.width, c.height);
    int w = 0, h = 0;
    std::vector<std::uint8_t> stored = decodeRgba(
        encodeIndexedPngStored(pixels.data(), c.width, c.height, palette, c.transparent), &w, &h);
    ASSERT_FALSE(stored.empty()) << "libpng refused the file";
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    ASSERT_EQ(stored.size(), pixels.size() * 4);
    int wrong = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const Rgb8& colour = palette[pixels[i]];
      const int alpha = c.transparent && pixels[i] == *c.transparent ? 0 : 255;
      const std::uint8_t* got = &stored[i * 4];
      if (got[3] != alpha ||
          (alpha != 0 && (got[0] != colour.r || got[1] != colour.g || got[2] != colour.b))) {
        ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels not their index's colour";
    int lw = 0, lh = 0;
    EXPECT_EQ(stored,
              decodeRgba(encodeIndexedPng(pixels.data(), c.width, c.height, palette, c.transparent),
                         &lw, &lh));
  }
}

TEST(StoredPng, RefusesWhatTheLibpngEncoderRefuses) {
  std::array<Rgb8, 256> palette{};
  std::vector<std::uint8_t> pixels(16, 1);
  for (const testing_support::UnencodablePicture& c :
       testing_support::unencodablePictures(pixels.data())) {
    EXPECT_TRUE(encodeIndexedPngStored(c.data, c.width, c.height, palette, c.transparent).empty())
        << c.name;
  }
  EXPECT_FALSE(encodeIndexedPngStored(pixels.data(), 4, 4, palette, 0).empty());
}

}  // namespace
}  // namespace platform
