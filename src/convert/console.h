// What every command of zorbit-convert shares: the streams it talks on, its
// exit statuses, its one-line messages and reading an input whole.
//
// Each fault is one line on the error stream, "zorbit-convert: FILE: what is
// wrong" (or "zorbit-convert: FILE is ..." when the fault is a sentence about
// the file), and gives the exit status: 1 for a file that cannot be read,
// used or written, 2 for arguments that cannot be carried out. Notes about an
// input that is converted all the same are "zorbit-convert: FILE: note: ...".
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "formats/memory_image.h"

namespace convert {

inline constexpr int exitDone = 0, exitBadInput = 1, exitBadArguments = 2;
inline constexpr const char* programName = "zorbit-convert";
extern const char* const programVersion;

// Reading limits: a memory-image file cannot be longer; text palettes are
// small; a picture of the largest size handled is well under this.
inline constexpr std::size_t maxSpriteBytes = formats::memoryImageMaxBytes;
inline constexpr std::size_t maxPaletteBytes = std::size_t{1} << 20;
inline constexpr std::size_t maxPictureBytes = std::size_t{256} << 20;

// The standard streams: input for "-" as an input path, output for "-" as
// an output path and for what info tells, and errors.
struct Console {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  bool outIsTerminal = false;  // a binary output to "-" is then refused
};

// Writes the fault line for file; returns status.
int report(Console& c, const std::string& file, const std::string& fault, int status);
void printNotes(Console& c, const std::string& file, const std::vector<std::string>& notes);

// The whole file at path, at most limit bytes; a fault is reported (kind
// names what the file was to be, for one that is too large).
std::optional<std::vector<std::uint8_t>> load(Console& c, const std::string& path,
                                              std::size_t limit, const char* kind);

// "W x H".
std::string frameSize(int width, int height);

}  // namespace convert
