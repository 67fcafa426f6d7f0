// PNG decoding for the converter, row by row: an indexed picture gives its
// palette indices, any other 8-bit red, green, blue and alpha.
//
// Decoding goes through libpng from bytes that arrive in pieces (a file, a
// pipe, or bytes in memory), and hands each decoded row to a sink, so no
// picture is ever held whole: the memory it takes is a row and libpng's own
// state. libpng is held to what the converter uses: chunks other than the
// header, palette, transparency and picture data are skipped unread, and no
// chunk may claim more than a megabyte. A damaged file (bad signature, a
// broken chunk, data that end early) gives a fault with libpng's own words;
// a picture wider or taller than maximumPngSide is refused from its header
// (libpng's user limits), before any other chunk is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/png_writer.h"

namespace convert {

inline constexpr int maximumPngSide = 16384;

struct PngInfo {
  int width = 0, height = 0;
  int bitDepth = 0, colourType = 0;  // as the header gives them
  bool interlaced = false;
  bool indexed = false;       // palette picture: pixels are its indices
  bool transparency = false;  // has a tRNS chunk or an alpha channel
  // An indexed picture's own palette as its PLTE chunk gives it, and the
  // alpha of each entry (255 for those tRNS leaves out).
  std::vector<platform::Rgb8> palette;
  std::vector<std::uint8_t> paletteAlpha;
  std::string fault;    // empty when the file was read as far as asked
  std::string warning;  // libpng's first complaint about a file it read all the same
};

// Pixels of one row: row y, columns x0, x0 + step, x0 + 2 step ... An
// interlaced picture arrives in seven passes of such spread-out rows, any
// other in whole rows from the top, x0 0 and step 1. values holds one index
// a pixel for an indexed picture, else red, green, blue, alpha.
struct PngRow {
  int y = 0, x0 = 0, step = 1;
  std::span<const std::uint8_t> values;
};

class PngSink {
 public:
  virtual ~PngSink() = default;
  // The header and palette are read, no pixel yet. A fault returned stops
  // the decoding with it.
  virtual std::string start(const PngInfo& info) = 0;
  virtual void row(const PngRow& row) = 0;
};

// Gives up to `wanted` bytes into `into`; how many it gave, fewer only at the
// end of the input.
using ByteSource = std::function<std::size_t(std::uint8_t* into, std::size_t wanted)>;
// The bytes from the first on, as a source; it holds a view of them.
ByteSource memorySource(std::span<const std::uint8_t> bytes);

bool looksLikePng(std::span<const std::uint8_t> bytes);
// Decodes into the sink, or with no sink reads only the header and palette.
PngInfo decodePng(const ByteSource& source, PngSink* sink);
PngInfo decodePng(std::span<const std::uint8_t> bytes, PngSink* sink);
// Decodes every row and keeps none: whether the whole file is sound.
PngInfo checkPng(const ByteSource& source);
PngInfo checkPng(std::span<const std::uint8_t> bytes);
// "indexed", "greyscale", "RGB", "greyscale + alpha" or "RGBA" for a header
// colour type.
const char* pngColourTypeName(int colourType);

}  // namespace convert
