// The memory-image file: the one binary layout the program writes, shared by
// sprite files and palette files.
//
// Byte FD, a 16-bit segment (not read back), a 16-bit offset (always 0), a
// 16-bit length, then that many data bytes, little-endian. Parsing never
// reads outside the file's bytes: header fields the file is too short for
// read as 0, and so do the data bytes the length field promises but the file
// does not hold. Data after the promised length are ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace formats {

inline constexpr std::uint8_t memoryImageSignature = 0xFD;
inline constexpr std::size_t memoryImageHeaderBytes = 7;
inline constexpr std::size_t memoryImageMaxData = 65535;
inline constexpr std::size_t memoryImageMaxBytes = memoryImageHeaderBytes + memoryImageMaxData;
// The segment field written into every file; readers never use it.
inline constexpr std::uint16_t memoryImageSegment = 0;

struct MemoryImage {
  std::uint8_t signature = 0;
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  std::uint16_t length = 0;
  std::vector<std::uint8_t> data;  // exactly length bytes
  std::size_t presentBytes = 0;    // how many of them the file really held
};

// The file for data (at most memoryImageMaxData bytes; more are cut off).
std::vector<std::uint8_t> buildMemoryImage(std::span<const std::uint8_t> data);

// The header and the data of a file of any length (see above).
MemoryImage parseMemoryImage(std::span<const std::uint8_t> file);

}  // namespace formats
