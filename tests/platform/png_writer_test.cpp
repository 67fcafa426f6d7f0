// The PNG encoders, whose files the tests decode again with libpng's
// low-level reader, and the widening of 6-bit colours.
#include "platform/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <vector>

#include "support/png_cases.h"
#include "support/png_decode.h"

namespace platform {
namespace {

using testing_support::decode;
using testing_support::DecodedPng;

// ---------------------------------------------------------------------------
// PNG

TEST(Widen6, MapsSixBitsOntoTheFullRange) {
  struct Case {
    int in;
    int out;
  };
  // Only the low six bits count: 64 becomes 0, while 127 and -1 both become 63 and so 255. The
  // values 11 and 50 tell rounding from copying the top bits into the low ones: 11 * 255 / 63 =
  // 44.5 gives 45 and 50 gives 202, where bit copying would give 44 and 203.
  const Case cases[] = {{0, 0},    {1, 4},    {11, 45}, {31, 125},  {32, 130}, {50, 202},
                        {62, 251}, {63, 255}, {64, 0},  {127, 255}, {-1, 255}};
  for (const Case& c : cases) {
    Rgb8 w = widen6(c.in, c.in, c.in);
    EXPECT_EQ(w.r, c.out) << c.in;
    EXPECT_EQ(w.g, c.out) << c.in;
    EXPECT_EQ(w.b, c.out) << c.in;
  }
  // Every value lands on the nearest 8-bit level (63 is odd, so there are no
  // ties to settle).
  for (int v = 0; v < 64; ++v) {
    EXPECT_EQ(widen6(v, 0, 0).r, std::lround(v * 255.0 / 63.0)) << v;
  }
  // Three different inputs, so that swapped channels would show; the grey cases above cannot tell
  // them apart.
  Rgb8 mixed = widen6(63, 0, 32);
  EXPECT_EQ(mixed.r, 255);
  EXPECT_EQ(mixed.g, 0);
  EXPECT_EQ(mixed.b, 130);
}

TEST(IndexedPng, DecodesToTheSameIndicesAndPalette) {
  struct Case {
    int width, height;
    // Index of the palette entry to make transparent, or nullopt for a picture without
    // transparency.
    std::optional<int> transparent;
  };
  // 400 x 300 and 1000 x 70 take more than one deflate block.
  const Case cases[] = {{1, 1, std::nullopt},
                        {7, 3, 0},
                        {320, 200, std::nullopt},
                        {320, 200, 5},
                        {13, 17, 255},
                        {256, 1, std::nullopt},
                        {400, 300, 255},
                        {1000, 70, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << " x " << c.height << " transparent " << c.transparent.value_or(-1));
    std::vector<std::uint8_t> pixels = testing_support::seededIndices(c.width, c.height);
    // In the 256 x 1 picture each index occurs exactly once, so both ends of the byte range are
    // sure to pass through the encoder.
    if (c.width == 256) {
      for (int i = 0; i < 256; ++i) pixels[i] = static_cast<std::uint8_t>(i);
    }
    std::array<Rgb8, 256> palette;
    // The arguments may exceed 63 because widen6 masks them. Entry 13 passes 13, 50 and 65, and
    // the 65 counts as 1, so the three channels differ and a mixed-up order is noticed.
    for (int i = 0; i < 256; ++i) palette[i] = widen6(i, 63 - (i & 63), i * 5);

    DecodedPng d =
        decode(encodeIndexedPng(pixels.data(), c.width, c.height, palette, c.transparent));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    EXPECT_EQ(d.bitDepth, 8);
    EXPECT_EQ(d.colourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(d.pixels, pixels);
    ASSERT_EQ(d.palette.size(), 256u);
    for (int i = 0; i < 256; ++i) {
      EXPECT_EQ(d.palette[i].r, palette[i].r) << "entry " << i;
      EXPECT_EQ(d.palette[i].g, palette[i].g) << "entry " << i;
      EXPECT_EQ(d.palette[i].b, palette[i].b) << "entry " << i;
    }
    if (!c.transparent) {
      EXPECT_TRUE(d.alphas.empty());
    } else {
      // The alpha list ends at the transparent entry, and PNG takes entries past its end as
      // opaque. Transparent index 5 thus gives six alphas, five of 255 and then a 0.
      ASSERT_EQ(static_cast<int>(d.alphas.size()), *c.transparent + 1);
      for (int i = 0; i <= *c.transparent; ++i) {
        EXPECT_EQ(d.alphas[i], i == *c.transparent ? 0 : 255) << "entry " << i;
      }
    }
  }
}

TEST(IndexedPng, RefusesWhatCannotBeEncoded) {
  std::array<Rgb8, 256> palette{};
  std::vector<std::uint8_t> pixels(16, 1);
  for (const testing_support::UnencodablePicture& c :
       testing_support::unencodablePictures(pixels.data())) {
    EXPECT_TRUE(encodeIndexedPng(c.data, c.width, c.height, palette, c.transparent).empty())
        << c.name;
  }
  // The counterpart to the refusals: the same 16 pixels and palette do encode as 4 x 4, so an
  // encoder that returned nothing for every input would fail here.
  EXPECT_FALSE(encodeIndexedPng(pixels.data(), 4, 4, palette, 0).empty());
}

TEST(RgbPng, DecodesToTheSameColoursWithoutAlpha) {
  // Noise, and smooth pictures, where rows are filtered against the pixel
  // before, the row above, or both.
  struct Case {
    int width, height;
    bool smooth;
  };
  const Case cases[] = {
      {1, 1, false}, {7, 3, false}, {960, 720, false}, {7, 3, true}, {960, 720, true}};
  for (const Case& c : cases) {
    const int width = c.width, height = c.height;
    SCOPED_TRACE(testing::Message() << width << " x " << height << (c.smooth ? " smooth" : ""));
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    // Seeding from the size gives the same noise on every run; the unsigned arithmetic below wraps
    // at 32 bits by definition.
    std::uint32_t seed = static_cast<std::uint32_t>(width * 31 + height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      seed = seed * 1664525u + 1013904223u;
      const std::uint32_t x = static_cast<std::uint32_t>(i % static_cast<std::size_t>(width));
      // Column and row drive the smooth picture: red grows to the right, green downwards, and blue
      // slowly with both. At 7 x 3, pixel 8 is x = 1, y = 1, which gives red 255 / 7 = 36, green
      // 255 / 3 = 85 and blue 0.
      const std::uint32_t y = static_cast<std::uint32_t>(i / static_cast<std::size_t>(width));
      // The alpha byte varies too, and must not show.
      pixels[i] = c.smooth ? (seed & 0xFF000000u) | ((x * 255 / width) << 16) |
                                 ((y * 255 / height) << 8) | ((x / 3 + y / 5) & 255)
                           : seed;
    }
    DecodedPng d = decode(encodeRgbPng(pixels.data(), width, height));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, width);
    EXPECT_EQ(d.height, height);
    EXPECT_EQ(d.bitDepth, 8);
    EXPECT_EQ(d.colourType, PNG_COLOR_TYPE_RGB);
    ASSERT_EQ(d.pixels.size(), pixels.size() * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const std::uint32_t p = pixels[i];
      // Source pixels hold red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, while the
      // decoded rows hold one byte each in that order.
      if (d.pixels[3 * i] != ((p >> 16) & 255) || d.pixels[3 * i + 1] != ((p >> 8) & 255) ||
          d.pixels[3 * i + 2] != (p & 255)) {
        // Stops at the first difference, as a broken 960 x 720 picture could otherwise report
        // 691200 failures.
        ADD_FAILURE() << "pixel " << i << " differs";
        break;
      }
    }
  }
  std::vector<std::uint32_t> four(4, 0xFF102030u);
  EXPECT_TRUE(encodeRgbPng(nullptr, 2, 2).empty());
  EXPECT_TRUE(encodeRgbPng(four.data(), 0, 2).empty());
  // The buffer holds four pixels, so this width has to be refused before any pixel is read.
  EXPECT_TRUE(encodeRgbPng(four.data(), 70000, 1).empty());
}

}  // namespace
}  // namespace platform
