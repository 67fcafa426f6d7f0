#include "platform/png_writer.h"

#include <png.h>

#include <csetjmp>

#include "platform/png_picture.h"

namespace platform {
namespace {

void appendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// Fills the file into out; false when libpng gave up. Kept apart from the
// caller so that the long jump of a libpng error crosses no C++ object with a
// destructor: everything here is a plain pointer or a number.
// Without colours the rows are of 8-bit red, green and blue.
bool writePng(std::vector<std::uint8_t>* out, png_bytepp rows, int width, int height,
              const png_color* colours, const png_byte* alphas, int alphaCount) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, appendToVector, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               colours != nullptr ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (colours != nullptr) png_set_PLTE(png, info, colours, 256);
  if (alphaCount > 0) png_set_tRNS(png, info, alphas, alphaCount, nullptr);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> encodeIndexedPng(const std::uint8_t* pixels, int width, int height,
                                           const std::array<Rgb8, 256>& palette,
                                           std::optional<int> transparentIndex) {
  if (!pngPictureFits(pixels, width, height, transparentIndex)) return {};

  std::array<png_color, 256> colours{};
  for (int i = 0; i < 256; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  const std::vector<std::uint8_t> alphas = pngAlphas(transparentIndex);
  // libpng takes row pointers to non-const bytes but only reads them.
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    rows[y] = const_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * width);
  }

  std::vector<std::uint8_t> out;
  if (!writePng(&out, rows.data(), width, height, colours.data(), alphas.data(),
                static_cast<int>(alphas.size()))) {
    return {};
  }
  return out;
}

std::vector<std::uint8_t> encodeRgbPng(const std::uint32_t* pixels, int width, int height) {
  if (!pngPictureFits(pixels, width, height)) return {};
  const std::size_t w = static_cast<std::size_t>(width);
  std::vector<png_byte> bytes(w * 3 * static_cast<std::size_t>(height));
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    png_bytep row = &bytes[static_cast<std::size_t>(y) * w * 3];
    rows[y] = row;
    const std::uint32_t* in = pixels + static_cast<std::size_t>(y) * w;
    for (std::size_t x = 0; x < w; ++x) {
      row[3 * x] = static_cast<png_byte>(in[x] >> 16);
      row[3 * x + 1] = static_cast<png_byte>(in[x] >> 8);
      row[3 * x + 2] = static_cast<png_byte>(in[x]);
    }
  }
  std::vector<std::uint8_t> out;
  if (!writePng(&out, rows.data(), width, height, nullptr, nullptr, 0)) return {};
  return out;
}

}  // namespace platform
