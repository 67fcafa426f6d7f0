// Reading the converter's inputs and writing its outputs, by the paths given
// on its command line.
//
// Inputs are read straight from their paths, up to a limit per kind of file,
// so that a huge or endless file (a device, a pipe) never fills the memory.
// An output goes through platform::Files for the directory it lies in: a
// temporary file in that directory, flushed and renamed over the target, so
// a failed run leaves no half-written file and the old file as it was.
// Before anything is written the output is compared, as the file it would
// really replace, with every input by device and inode, so that no spelling
// of a path (a second name, "./", a link, another letter case that Files
// matches) ever lets the converter overwrite what it read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace convert {

struct ReadResult {
  std::vector<std::uint8_t> bytes;
  std::string fault;  // empty when the file was read whole
};

// The whole file at path. A file longer than maxBytes, a directory, a missing
// or unreadable file give a fault saying which ("no such file", "is a
// directory", "larger than N bytes" ...); bytes are then empty.
ReadResult readInput(const std::string& path, std::size_t maxBytes);

// The directory part and the plain name of a path: "a/b.png" gives "a" and
// "b.png", "b.png" gives "." and "b.png", "/b.png" gives "/" and "b.png".
struct SplitPath {
  std::string directory;
  std::string name;
};
SplitPath splitPath(const std::string& path);

// Whether path may take an output: an empty string, or the fault ("is an
// input of this command", "its directory does not exist", "is a directory"
// ...). The file path would replace is the one Files resolves it to, which
// may be another letter case of its name.
std::string checkOutput(const std::string& path, const std::vector<std::string>& inputs);

// Writes bytes to path through a temporary file and a rename, after
// checkOutput. Returns an empty string when the file was written, else the
// fault, with nothing written and an old file as it was.
std::string writeOutput(const std::string& path, std::span<const std::uint8_t> bytes,
                        const std::vector<std::string>& inputs);

}  // namespace convert
