/*
 * Wraps data in the seven-byte header and takes such a file apart again; byteAt and wordAt give 0
 * past the end, so the header fields need no length check first.
 */
#include "formats/memory_image.h"

#include <algorithm>

namespace formats {
namespace {

void putWord(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The byte at i, or 0 past the end.
std::uint8_t byteAt(std::span<const std::uint8_t> file, std::size_t i) {
  return i < file.size() ? file[i] : 0;
}

std::uint16_t wordAt(std::span<const std::uint8_t> file, std::size_t i) {
  return static_cast<std::uint16_t>(byteAt(file, i) | byteAt(file, i + 1) << 8);
}

}  // namespace

std::vector<std::uint8_t> buildMemoryImage(std::span<const std::uint8_t> data) {
  const std::size_t length = std::min(data.size(), memoryImageMaxData);
  std::vector<std::uint8_t> out;
  out.reserve(memoryImageHeaderBytes + length);
  out.push_back(memoryImageSignature);
  putWord(out, memoryImageSegment);
  putWord(out, 0);
  // The cut to 65535 above makes this cast lossless.
  putWord(out, static_cast<std::uint16_t>(length));
  out.insert(out.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length));
  return out;
}

MemoryImage parseMemoryImage(std::span<const std::uint8_t> file) {
  MemoryImage m;
  m.signature = byteAt(file, 0);
  m.segment = wordAt(file, 1);
  m.offset = wordAt(file, 3);
  m.length = wordAt(file, 5);
  m.data.assign(m.length, 0);
  // Keeps the unsigned subtraction below from wrapping. With a length field of 10 and a file of 12
  // bytes, 5 bytes are copied and the other 5 stay 0 from the assign.
  if (file.size() > memoryImageHeaderBytes) {
    m.presentBytes = std::min<std::size_t>(m.length, file.size() - memoryImageHeaderBytes);
    std::copy_n(file.begin() + memoryImageHeaderBytes, m.presentBytes, m.data.begin());
  }
  return m;
}

}  // namespace formats
