/*
 * Turns PNG bytes held in memory into a DecodedPng by driving libpng's sequential reader. A cursor
 * over the caller's vector feeds libpng through a callback, and any libpng error jumps back into
 * decode, which then returns a result with ok false. The header and the optional chunks are read
 * before the pixel rows, as libpng requires.
 */
#include "support/png_decode.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace testing_support {
namespace {

struct ReadCursor {
  const std::vector<std::uint8_t>* data;
  std::size_t at;
};

void readFromVector(png_structp png, png_bytep out, png_size_t length) {
  auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
  // png_error does not return: it jumps to the setjmp point in decode, so the copy below runs only
  // when enough bytes remain.
  if (cursor->at + length > cursor->data->size()) png_error(png, "read past the end");
  std::memcpy(out, cursor->data->data() + cursor->at, length);
  cursor->at += length;
}

}  // namespace

DecodedPng decode(const std::vector<std::uint8_t>& file) {
  DecodedPng result;
  if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) return result;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  ReadCursor cursor{&file, 0};
  // Declared before setjmp so that a jump back does not skip its destructor.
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
  // The row size is rounded up to whole bytes: 5 pixels of 4 bits take 3 bytes. The buffer gets
  // its full size before row pointers into it are taken.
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

}  // namespace testing_support
