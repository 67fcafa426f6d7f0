#include "convert/png_decode.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "convert/sheet_layout.h"

namespace convert {
namespace {

constexpr std::size_t signatureBytes = 8;

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
  char message[200];  // libpng's error, kept in plain bytes across the long jump
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  if (length > r->size - r->at) png_error(png, "the file ends early");
  std::memcpy(out, r->data + r->at, length);
  r->at += length;
}

void onError(png_structp png, png_const_charp message) {
  auto* r = static_cast<Reader*>(png_get_error_ptr(png));
  std::snprintf(r->message, sizeof r->message, "damaged PNG: %s", message);
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void takePalette(png_structp png, png_infop info, DecodedPng* result) {
  png_colorp entries = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &entries, &count) != 0) {
    for (int i = 0; i < count; ++i) {
      result->palette.push_back({entries[i].red, entries[i].green, entries[i].blue});
    }
  }
  result->paletteAlpha.assign(result->palette.size(), 255);
  png_bytep alpha = nullptr;
  int alphaCount = 0;
  if (png_get_tRNS(png, info, &alpha, &alphaCount, nullptr) != 0 && alpha != nullptr) {
    for (int i = 0; i < alphaCount && i < count; ++i) result->paletteAlpha[i] = alpha[i];
  }
}

// Decodes into result; false with reader.message set when libpng gave up.
// The objects that outlive a long jump (result and its vectors) belong to the
// caller; everything here is a plain pointer or a number.
bool readPng(Reader* reader, DecodedPng* result, std::vector<png_bytep>* rows, bool pixels) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, reader, onError, onWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, reader, readFromMemory);
  png_set_user_limits(png, maximumPictureSide, maximumPictureSide);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int depth = 0, type = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
  result->width = static_cast<int>(width);
  result->height = static_cast<int>(height);
  result->bitDepth = depth;
  result->colourType = type;
  result->interlaced = interlace != PNG_INTERLACE_NONE;
  result->indexed = type == PNG_COLOR_TYPE_PALETTE;
  const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  result->transparency = hasTrns || (type & PNG_COLOR_MASK_ALPHA) != 0;
  if (std::int64_t{width} * height > maximumPicturePixels) {
    std::snprintf(reader->message, sizeof reader->message,
                  "the picture is %u x %u pixels, more than this converter handles",
                  static_cast<unsigned>(width), static_cast<unsigned>(height));
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  if (result->indexed) takePalette(png, info, result);
  if (!pixels) {
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
  }

  if (result->indexed) {
    png_set_packing(png);  // 1, 2 and 4-bit indices one to a byte
  } else {
    png_set_expand(png);  // small grey depths to 8 bits, tRNS to alpha
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  const std::size_t rowBytes = png_get_rowbytes(png, info);
  const std::size_t wanted = result->indexed ? width : std::size_t{width} * 4;
  if (rowBytes != wanted) png_error(png, "unexpected row length after conversion");
  result->pixels.assign(rowBytes * height, 0);
  rows->resize(height);
  for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = result->pixels.data() + y * rowBytes;
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool looksLikePng(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= signatureBytes && png_sig_cmp(bytes.data(), 0, signatureBytes) == 0;
}

DecodedPng decodePng(std::span<const std::uint8_t> bytes, bool pixels) {
  DecodedPng result;
  if (!looksLikePng(bytes)) {
    result.fault = "not a PNG (no PNG signature)";
    return result;
  }
  Reader reader{bytes.data(), bytes.size(), 0, {}};
  std::vector<png_bytep> rows;
  if (!readPng(&reader, &result, &rows, pixels)) {
    result.fault = reader.message[0] != 0 ? reader.message : "libpng could not start";
    result.pixels.clear();
  }
  return result;
}

const char* pngColourTypeName(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_PALETTE:
      return "indexed";
    case PNG_COLOR_TYPE_GRAY:
      return "greyscale";
    case PNG_COLOR_TYPE_RGB:
      return "RGB";
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return "greyscale + alpha";
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return "RGBA";
    default:
      return "unknown colour type";
  }
}

}  // namespace convert
