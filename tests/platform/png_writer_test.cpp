// The indexed PNG encoder, whose files the tests decode again with libpng's
// low-level reader, and the widening of 6-bit colours.
#include "platform/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// ---------------------------------------------------------------------------
// PNG

TEST(Widen6, MapsSixBitsOntoTheFullRange) {
  struct Case {
    int in;
    int out;
  };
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
  Rgb8 mixed = widen6(63, 0, 32);
  EXPECT_EQ(mixed.r, 255);
  EXPECT_EQ(mixed.g, 0);
  EXPECT_EQ(mixed.b, 130);
}

struct DecodedPng {
  bool ok = false;
  int width = 0, height = 0, bitDepth = 0, colourType = 0;
  std::vector<Rgb8> palette;
  std::vector<int> alphas;
  std::vector<std::uint8_t> pixels;
};

struct ReadCursor {
  const std::vector<std::uint8_t>* data;
  std::size_t at;
};

void readFromVector(png_structp png, png_bytep out, png_size_t length) {
  auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
  if (cursor->at + length > cursor->data->size()) png_error(png, "read past the end");
  std::memcpy(out, cursor->data->data() + cursor->at, length);
  cursor->at += length;
}

// Decodes with libpng's low-level reader, without any transformation, so the
// pixels are the stored indices.
DecodedPng decode(const std::vector<std::uint8_t>& file) {
  DecodedPng result;
  if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) return result;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  ReadCursor cursor{&file, 0};
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    result.ok = false;
    return result;
  }
  png_set_read_fn(png, &cursor, readFromVector);
  png_read_info(png, info);
  result.width = static_cast<int>(png_get_image_width(png, info));
  result.height = static_cast<int>(png_get_image_height(png, info));
  result.bitDepth = png_get_bit_depth(png, info);
  result.colourType = png_get_color_type(png, info);
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count) != 0) {
    for (int i = 0; i < count; ++i)
      result.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
  }
  png_bytep alpha = nullptr;
  int alphaCount = 0;
  if (png_get_tRNS(png, info, &alpha, &alphaCount, nullptr) != 0) {
    for (int i = 0; i < alphaCount; ++i) result.alphas.push_back(alpha[i]);
  }
  result.pixels.resize(png_get_rowbytes(png, info) * result.height);
  rows.resize(result.height);
  for (int y = 0; y < result.height; ++y) {
    rows[y] = result.pixels.data() + y * png_get_rowbytes(png, info);
  }
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  result.ok = true;
  return result;
}

TEST(IndexedPng, DecodesToTheSameIndicesAndPalette) {
  struct Case {
    int width, height;
    std::optional<int> transparent;
  };
  const Case cases[] = {{1, 1, std::nullopt}, {7, 3, 0},     {320, 200, std::nullopt},
                        {320, 200, 5},        {13, 17, 255}, {256, 1, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << " x " << c.height << " transparent " << c.transparent.value_or(-1));
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width) * c.height);
    std::uint32_t seed = static_cast<std::uint32_t>(c.width * 7919 + c.height);
    for (std::uint8_t& p : pixels) {
      seed = seed * 1664525u + 1013904223u;
      p = static_cast<std::uint8_t>(seed >> 24);
    }
    if (c.width == 256) {
      for (int i = 0; i < 256; ++i) pixels[i] = static_cast<std::uint8_t>(i);
    }
    std::array<Rgb8, 256> palette;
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
  struct Case {
    const char* name;
    const std::uint8_t* data;
    int width, height;
    std::optional<int> transparent;
  };
  const Case cases[] = {
      {"no pixels", nullptr, 4, 4, std::nullopt},
      {"zero width", pixels.data(), 0, 4, std::nullopt},
      {"negative height", pixels.data(), 4, -1, std::nullopt},
      {"too wide", pixels.data(), 70000, 1, std::nullopt},
      {"transparent 256", pixels.data(), 4, 4, 256},
      {"transparent -1", pixels.data(), 4, 4, -1},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(encodeIndexedPng(c.data, c.width, c.height, palette, c.transparent).empty())
        << c.name;
  }
  EXPECT_FALSE(encodeIndexedPng(pixels.data(), 4, 4, palette, 0).empty());
}

}  // namespace
}  // namespace platform
