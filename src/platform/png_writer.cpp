/*
 * Builds PNG files in memory for pictures of palette indices and of RGB colours. Both encoders
 * check their input first, then append the signature and header, gather all rows with a filter
 * byte before each, and end with one compressed IDAT and an IEND. Index rows go in as they are,
 * while each RGB row gets the filter whose result has the smallest sum. Chunks land in the output
 * in call order, so a palette must be put before endPng.
 */
#include "platform/png_writer.h"

#include <cstdlib>
#include <string_view>

#include "platform/deflate.h"
#include "platform/png_picture.h"

namespace platform {
namespace {

// The CRC-32 that PNG chunks carry, a byte at a time.
constexpr std::array<std::uint32_t, 256> crcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // Bits are taken lowest first, so the polynomial is in its reversed form and the register
    // shifts right.
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

// The register starts as all ones and is inverted at the end, as PNG requires; size 0 gives 0.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = crcTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Highest byte first: 320 becomes 0, 0, 1, 64.
void putBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// One chunk: length, type, data, and the CRC of type and data.
void putChunk(std::vector<std::uint8_t>& out, std::string_view type,
              const std::vector<std::uint8_t>& data) {
  putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  // An offset rather than a pointer, because the inserts may move the buffer. The CRC starts here
  // and so leaves out the length.
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  putBigEndian32(out, crc32(out.data() + typeAt, out.size() - typeAt));
}

// The signature and the header of an 8-bit picture of the colour type (3
// palette, 2 RGB): deflate, the standard filters, not interlaced.
std::vector<std::uint8_t> startPng(int width, int height, std::uint8_t colourType) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  putBigEndian32(header, static_cast<std::uint32_t>(width));
  putBigEndian32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, colourType, 0, 0, 0});
  putChunk(out, "IHDR", header);
  return out;
}

void endPng(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& filteredRows) {
  putChunk(out, "IDAT", zlibCompress(filteredRows.data(), filteredRows.size()));
  putChunk(out, "IEND", {});
}

// A row of RGB bytes with the filter (1 sub, 2 up, 3 average, 4 Paeth) whose
// bytes, read as signed, sum smallest, after its filter byte: the usual
// choice for true-colour pictures.
void putFilteredRow(std::vector<std::uint8_t>& out, const std::uint8_t* row,
                    const std::uint8_t* above, std::size_t size) {
  constexpr std::size_t pixel = 3;
  auto predicted = [&](int filter, std::size_t i) -> int {
    // Neighbours outside the picture count as 0: those left of the first pixel, and those above
    // the top row, where above is null.
    const int a = i >= pixel ? row[i - pixel] : 0;
    const int b = above != nullptr ? above[i] : 0;
    const int c = above != nullptr && i >= pixel ? above[i - pixel] : 0;
    switch (filter) {
      case 1:
        return a;
      case 2:
        return b;
      case 3:
        return (a + b) / 2;
      case 4: {
        // Picks the neighbour closest to a + b - c; ties must go to a, then b, as decoders do.
        // With a = 10, b = 20, c = 12, p is 18 and the distances are 8, 2 and 6, so b is chosen.
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      default:
        return 0;
    }
  };
  int best = 0;
  long bestSum = -1;
  for (int filter = 0; filter <= 4; ++filter) {
    long sum = 0;
    for (std::size_t i = 0; i < size; ++i) {
      // The difference wraps to a byte, as a decoder's addition does: 2 predicted as 250 leaves 8,
      // not 248.
      sum += std::abs(
          static_cast<std::int8_t>(static_cast<std::uint8_t>(row[i] - predicted(filter, i))));
    }
    // A bestSum of -1 means no sum yet; a tie keeps the lower filter number.
    if (bestSum < 0 || sum < bestSum) {
      best = filter;
      bestSum = sum;
    }
  }
  out.push_back(static_cast<std::uint8_t>(best));
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(static_cast<std::uint8_t>(row[i] - predicted(best, i)));
  }
}

}  // namespace

std::vector<std::uint8_t> encodeIndexedPng(const std::uint8_t* pixels, int width, int height,
                                           const std::array<Rgb8, 256>& palette,
                                           std::optional<int> transparentIndex) {
  if (!pngPictureFits(pixels, width, height, transparentIndex)) return {};
  std::vector<std::uint8_t> out = startPng(width, height, 3);
  std::vector<std::uint8_t> colours;
  for (const Rgb8& c : palette) colours.insert(colours.end(), {c.r, c.g, c.b});
  putChunk(out, "PLTE", colours);
  // tRNS has to stand after PLTE and before IDAT.
  if (transparentIndex) putChunk(out, "tRNS", pngAlphas(transparentIndex));
  // Palette rows are not filtered (filters predict colours, not indices):
  // each is a filter byte 0 and the row's indices.
  const auto rowBytes = static_cast<std::size_t>(width);
  std::vector<std::uint8_t> raw;
  raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * rowBytes;
    raw.push_back(0);
    raw.insert(raw.end(), row, row + rowBytes);
  }
  endPng(out, raw);
  return out;
}

std::vector<std::uint8_t> encodeRgbPng(const std::uint32_t* pixels, int width, int height) {
  if (!pngPictureFits(pixels, width, height)) return {};
  std::vector<std::uint8_t> out = startPng(width, height, 2);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  std::vector<std::uint8_t> row(rowBytes), above(rowBytes);
  std::vector<std::uint8_t> raw;
  raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* in =
        pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<std::uint8_t>(in[x] >> 16);
      row[3 * x + 1] = static_cast<std::uint8_t>(in[x] >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(in[x]);
    }
    putFilteredRow(raw, row.data(), y > 0 ? above.data() : nullptr, rowBytes);
    // Prediction needs the unfiltered bytes of the row above, which putFilteredRow leaves as they
    // were. The old buffer swapped into row is wholly overwritten in the next pass.
    std::swap(row, above);
  }
  endPng(out, raw);
  return out;
}

}  // namespace platform
