#include "convert/png_decode.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace convert {
namespace {

constexpr std::size_t signatureBytes = 8;
constexpr std::size_t maximumChunkBytes = std::size_t{1} << 20;
constexpr png_uint_32 maximumStoredChunks = 16;

// The ancillary chunks libpng knows and the converter has no use for: they
// are skipped without being read into memory.
constexpr png_byte skippedChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0sTER\0"
    "tEXt\0tIME\0zTXt";
constexpr int skippedChunkCount = sizeof skippedChunks / 5;

// The first bytes after the signature: the header chunk's length and type,
// then the picture's width (at widthAt) and height.
constexpr std::size_t widthAt = 8;
constexpr std::size_t headBytes = 16;

struct Reader {
  const ByteSource* source;
  char message[200];  // the fault, kept in plain bytes across the long jump
  char warning[200];  // libpng's first warning
  std::uint8_t head[headBytes];
  std::size_t headRead;
};

void readFromSource(png_structp png, png_bytep out, png_size_t length) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  const std::size_t got = (*r->source)(out, length);
  const std::size_t kept = std::min(got, headBytes - r->headRead);
  std::memcpy(r->head + r->headRead, out, kept);
  r->headRead += kept;
  if (got != length) png_error(png, "the file ends early");
}

std::uint32_t bigEndian(const std::uint8_t* b) {
  return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

// libpng refuses a header over the user limits without saying the size:
// whether that is why it stopped, with the refusal in the converter's words
// written into `into`.
bool oversizeFault(const Reader& r, char* into, std::size_t size) {
  if (r.headRead < headBytes || std::memcmp(r.head + 4, "IHDR", 4) != 0) return false;
  const std::uint32_t width = bigEndian(r.head + widthAt);
  const std::uint32_t height = bigEndian(r.head + widthAt + 4);
  if (width <= maximumPngSide && height <= maximumPngSide) return false;
  std::snprintf(
      into, size, "the picture is %lu x %lu pixels; this converter takes at most %d a side",
      static_cast<unsigned long>(width), static_cast<unsigned long>(height), maximumPngSide);
  return true;
}

void onError(png_structp png, png_const_charp message) {
  auto* r = static_cast<Reader*>(png_get_error_ptr(png));
  if (!oversizeFault(*r, r->message, sizeof r->message)) {
    std::snprintf(r->message, sizeof r->message, "damaged PNG: %s", message);
  }
  png_longjmp(png, 1);
}

void onWarning(png_structp png, png_const_charp message) {
  auto* r = static_cast<Reader*>(png_get_error_ptr(png));
  if (r->warning[0] == 0) std::snprintf(r->warning, sizeof r->warning, "%s", message);
}

void takeHeader(png_structp png, png_infop info, PngInfo* result) {
  png_uint_32 width = 0, height = 0;
  int depth = 0, type = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
  result->width = static_cast<int>(width);
  result->height = static_cast<int>(height);
  result->bitDepth = depth;
  result->colourType = type;
  result->interlaced = interlace != PNG_INTERLACE_NONE;
  result->indexed = type == PNG_COLOR_TYPE_PALETTE;
  result->transparency =
      png_get_valid(png, info, PNG_INFO_tRNS) != 0 || (type & PNG_COLOR_MASK_ALPHA) != 0;
  if (!result->indexed) return;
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

// Decodes into result and the sink; false with reader.message set when it
// stopped. The objects that outlive a long jump (result, the row buffer)
// belong to the caller; everything here is a plain pointer or a number.
bool readPng(Reader* reader, PngInfo* result, PngSink* sink, std::vector<std::uint8_t>* line) {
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
  png_set_read_fn(png, reader, readFromSource);
  png_set_sig_bytes(png, static_cast<int>(signatureBytes));  // the caller has read them

  // A picture too large is refused from its header, before libpng reads on.
  png_set_user_limits(png, maximumPngSide, maximumPngSide);
  png_set_chunk_malloc_max(png, maximumChunkBytes);
  png_set_chunk_cache_max(png, maximumStoredChunks);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, skippedChunks, skippedChunkCount);

  png_read_info(png, info);
  takeHeader(png, info, result);
  const auto stop = [&](const std::string& fault) {
    std::snprintf(reader->message, sizeof reader->message, "%s", fault.c_str());
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  };
  if (sink == nullptr) {
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
  }
  if (const std::string fault = sink->start(*result); !fault.empty()) return stop(fault);

  if (result->indexed) {
    png_set_packing(png);  // 1, 2 and 4-bit indices one to a byte
  } else {
    png_set_expand(png);  // small grey depths to 8 bits, tRNS to alpha
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  // Interlacing is left to the sink: each pass's rows come as they are.
  png_read_update_info(png, info);
  const int bytesPerPixel = result->indexed ? 1 : 4;
  if (png_get_rowbytes(png, info) != static_cast<std::size_t>(result->width) * bytesPerPixel) {
    png_error(png, "unexpected row length after conversion");
  }
  line->resize(static_cast<std::size_t>(result->width) * bytesPerPixel);
  const int passes = result->interlaced ? PNG_INTERLACE_ADAM7_PASSES : 1;
  const png_uint_32 width = static_cast<png_uint_32>(result->width);
  const png_uint_32 height = static_cast<png_uint_32>(result->height);
  for (int pass = 0; pass < passes; ++pass) {
    const bool whole = !result->interlaced;
    const png_uint_32 columns = whole ? width : PNG_PASS_COLS(width, pass);
    const png_uint_32 rows = whole ? height : PNG_PASS_ROWS(height, pass);
    if (columns == 0 || rows == 0) continue;  // libpng skips empty passes too
    const int y0 = whole ? 0 : PNG_PASS_START_ROW(pass);
    const int yStep = whole ? 1 : 1 << PNG_PASS_ROW_SHIFT(pass);
    const int x0 = whole ? 0 : PNG_PASS_START_COL(pass);
    const int xStep = whole ? 1 : 1 << PNG_PASS_COL_SHIFT(pass);
    for (png_uint_32 r = 0; r < rows; ++r) {
      png_read_row(png, line->data(), nullptr);
      sink->row({y0 + static_cast<int>(r) * yStep, x0, xStep,
                 std::span<const std::uint8_t>(line->data(), columns * bytesPerPixel)});
    }
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// Takes every row and keeps none.
class Discard : public PngSink {
 public:
  std::string start(const PngInfo&) override { return ""; }
  void row(const PngRow&) override {}
};

}  // namespace

bool looksLikePng(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= signatureBytes && png_sig_cmp(bytes.data(), 0, signatureBytes) == 0;
}

PngInfo decodePng(const ByteSource& source, PngSink* sink) {
  PngInfo result;
  std::uint8_t signature[signatureBytes];
  if (source(signature, signatureBytes) != signatureBytes ||
      !looksLikePng(std::span<const std::uint8_t>(signature, signatureBytes))) {
    result.fault = "not a PNG (no PNG signature)";
    return result;
  }
  Reader reader{&source, {}, {}, {}, 0};
  std::vector<std::uint8_t> line;
  if (!readPng(&reader, &result, sink, &line)) {
    result.fault = reader.message[0] != 0 ? reader.message : "libpng could not start";
  }
  result.warning = reader.warning;
  return result;
}

ByteSource memorySource(std::span<const std::uint8_t> bytes) {
  return [bytes, at = std::size_t{0}](std::uint8_t* into, std::size_t wanted) mutable {
    const std::size_t n = std::min(wanted, bytes.size() - at);
    std::memcpy(into, bytes.data() + at, n);
    at += n;
    return n;
  };
}

PngInfo decodePng(std::span<const std::uint8_t> bytes, PngSink* sink) {
  return decodePng(memorySource(bytes), sink);
}

PngInfo checkPng(const ByteSource& source) {
  Discard discard;
  return decodePng(source, &discard);
}

PngInfo checkPng(std::span<const std::uint8_t> bytes) {
  Discard discard;
  return decodePng(bytes, &discard);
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
