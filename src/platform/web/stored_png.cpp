#include "platform/web/stored_png.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "platform/png_picture.h"

namespace platform {
namespace {

// The CRC-32 that PNG chunks carry, a byte at a time.
constexpr std::array<std::uint32_t, 256> crcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = crcTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void putBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// One chunk: length, type, data, and the CRC of type and data.
void putChunk(std::vector<std::uint8_t>& out, std::string_view type,
              const std::vector<std::uint8_t>& data) {
  putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  putBigEndian32(out, crc32(out.data() + typeAt, out.size() - typeAt));
}

// The zlib stream of the bytes as stored deflate blocks (at most 65535 bytes
// each), with the Adler-32 of the bytes at its end.
std::vector<std::uint8_t> storedZlib(const std::vector<std::uint8_t>& raw) {
  constexpr std::size_t maxBlock = 65535;
  std::vector<std::uint8_t> z;
  z.reserve(raw.size() + raw.size() / maxBlock * 5 + 16);
  z.push_back(0x78);  // deflate, 32 KiB window
  z.push_back(0x01);  // no dictionary; header check bits make 0x7801 a multiple of 31
  std::size_t at = 0;
  do {
    const std::size_t n = std::min(maxBlock, raw.size() - at);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
    z.push_back(static_cast<std::uint8_t>(n));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n));
    z.push_back(static_cast<std::uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
             raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());

  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  putBigEndian32(z, (b << 16) | a);
  return z;
}

}  // namespace

std::vector<std::uint8_t> encodeIndexedPngStored(const std::uint8_t* pixels, int width, int height,
                                                 const std::array<Rgb8, 256>& palette,
                                                 std::optional<int> transparentIndex) {
  if (!pngPictureFits(pixels, width, height, transparentIndex)) return {};

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

  std::vector<std::uint8_t> header;
  putBigEndian32(header, static_cast<std::uint32_t>(width));
  putBigEndian32(header, static_cast<std::uint32_t>(height));
  // Bit depth 8, palette colour, deflate, the standard filters, not interlaced.
  header.insert(header.end(), {8, 3, 0, 0, 0});
  putChunk(out, "IHDR", header);

  std::vector<std::uint8_t> colours;
  for (const Rgb8& c : palette) colours.insert(colours.end(), {c.r, c.g, c.b});
  putChunk(out, "PLTE", colours);

  if (transparentIndex) putChunk(out, "tRNS", pngAlphas(transparentIndex));

  // Each row is a filter byte (0, none) and the row's indices.
  const auto rowBytes = static_cast<std::size_t>(width);
  std::vector<std::uint8_t> raw;
  raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * rowBytes;
    raw.push_back(0);
    raw.insert(raw.end(), row, row + rowBytes);
  }
  putChunk(out, "IDAT", storedZlib(raw));
  putChunk(out, "IEND", {});
  return out;
}

}  // namespace platform
