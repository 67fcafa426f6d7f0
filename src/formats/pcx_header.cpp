/*
 * Reads the header into a PcxHeader and judges it in a separate step. readPcxHeader moves a
 * FieldReader through the bytes, so the order of its calls decides which bytes each field gets.
 * checkPcx can take the file's size apart from the header, so judging a file does not need all its
 * bytes at hand.
 */
#include "formats/pcx_header.h"

#include <cstddef>

namespace formats {
namespace {

constexpr std::size_t egaPaletteBytes = 48;

// Takes the header's fields one after the other, in the order they lie.
class FieldReader {
 public:
  explicit FieldReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  // Does no bounds check: readPcxHeader hands over 128 bytes and moves through 74 of them.
  std::uint8_t byte() { return bytes_[at_++]; }
  std::uint16_t word() {
    // The low byte needs its own statement, as C++ does not fix which operand of | is evaluated
    // first.
    const std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | byte() << 8);
  }
  void skip(std::size_t n) { at_ += n; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

}  // namespace

std::optional<PcxHeader> readPcxHeader(std::span<const std::uint8_t> file) {
  if (file.size() < pcxHeaderBytes) return std::nullopt;
  FieldReader r(file.first(pcxHeaderBytes));
  PcxHeader h;
  h.manufacturer = r.byte();
  h.version = r.byte();
  h.encoding = r.byte();
  h.bitsPerPixel = r.byte();
  h.xMin = r.word();
  h.yMin = r.word();
  h.xMax = r.word();
  h.yMax = r.word();
  h.horizontalDpi = r.word();
  h.verticalDpi = r.word();
  // Moves from byte 16 to byte 64, so that planes comes from byte 65 after the reserved one.
  r.skip(egaPaletteBytes);
  r.skip(1);  // reserved
  h.planes = r.byte();
  h.bytesPerLine = r.word();
  h.paletteInfo = r.word();
  h.screenWidth = r.word();
  h.screenHeight = r.word();
  return h;
}

PcxVerdict checkPcx(const PcxHeader& header, std::uint64_t fileSize) {
  if (fileSize < pcxHeaderBytes + pcxPaletteBytes) return PcxVerdict::notValid;
  if (header.manufacturer > pcxManufacturer || header.encoding != pcxRunLengthEncoding) {
    return PcxVerdict::notValid;
  }
  if (header.bytesPerLine == 0) return PcxVerdict::notValid;
  // Comes last so that manyPlanes is given only to a header that passed the other checks; 0 planes
  // counts as valid.
  return header.planes > 1 ? PcxVerdict::manyPlanes : PcxVerdict::valid;
}

PcxVerdict checkPcx(std::span<const std::uint8_t> file) {
  const std::optional<PcxHeader> header = readPcxHeader(file);
  return header ? checkPcx(*header, file.size()) : PcxVerdict::notValid;
}

int pcxBytesPerLine(std::span<const std::uint8_t> file) {
  const std::optional<PcxHeader> header = readPcxHeader(file);
  return header ? header->bytesPerLine : 0;
}

}  // namespace formats
