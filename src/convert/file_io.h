// Reading the converter's inputs and writing its outputs, by the paths given
// on its command line.
//
// A path is the operating system's path exactly as typed: letter case
// matters, and no name is looked up in the directory or shortened to an
// alias (those are the editor's rules for its own directory, not a command
// line's). Inputs are read straight from their paths, up to a limit per kind
// of file, so that a huge or endless file (a device, a pipe) never fills the
// memory. An output is written to a temporary file in its directory, flushed
// and renamed over the target, so a failed run leaves no half-written file
// and the old file as it was. Before anything is written the output is
// compared with every input by device and inode, so that no spelling of a
// path ("./", a symbolic or hard link) ever lets the converter overwrite what
// it read; and a target or directory that may not be written (its mode
// grants no write, even to root) is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <vector>

namespace convert {

// The path that stands for the standard input or output.
inline constexpr const char* standardStream = "-";

// An input opened to be read in pieces: a plain file by its path, or
// `standardInput` for "-". A directory, a missing or unreadable file give a
// fault saying which ("no such file", "is a directory" ...).
class InputStream {
 public:
  InputStream(const std::string& path, std::istream& standardInput);
  ~InputStream();
  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;

  // Empty while the input can be read.
  const std::string& fault() const { return fault_; }
  // Up to `wanted` bytes; fewer only at the end of the input or on a fault.
  std::size_t read(std::uint8_t* into, std::size_t wanted);

 private:
  int fd_ = -1;
  std::istream* stream_ = nullptr;
  std::string fault_;
};

struct ReadResult {
  std::vector<std::uint8_t> bytes;
  std::string fault;  // empty when the file was read whole
};

// The input's bytes from where in has got to, after head (the bytes read
// from it so far), up to maxBytes in all; one longer gives the fault "larger
// than N bytes", and bytes are then empty.
ReadResult readRest(InputStream& in, std::vector<std::uint8_t> head, std::size_t maxBytes);

// An input read on in pieces, for a decoder that keeps no more than it needs:
// the bytes `in` has given so far (head), then the rest of it, up to
// maxBytes in all. Past them the input reads as ended and overLimit() says
// that there was more.
class CappedInput {
 public:
  CappedInput(InputStream& in, std::vector<std::uint8_t> head, std::size_t maxBytes)
      : in_(in), head_(std::move(head)), maxBytes_(maxBytes) {}
  // Up to `wanted` bytes; fewer only at the end, the limit or a fault.
  std::size_t read(std::uint8_t* into, std::size_t wanted);
  bool overLimit() const { return overLimit_; }

 private:
  InputStream& in_;
  std::vector<std::uint8_t> head_;
  std::size_t maxBytes_, served_ = 0;
  bool overLimit_ = false;
};

// The whole input at path, as InputStream opens it. One longer than
// maxBytes gives the fault "larger than N bytes"; bytes are then empty.
ReadResult readInput(const std::string& path, std::size_t maxBytes, std::istream& standardInput);

// Whether the standard output is a terminal, which takes no binary file.
bool standardOutputIsTerminal();

// The directory part and the plain name of a path: "a/b.png" gives "a" and
// "b.png", "b.png" gives "." and "b.png", "/b.png" gives "/" and "b.png".
struct SplitPath {
  std::string directory;
  std::string name;
};
SplitPath splitPath(const std::string& path);

// The path by which a reader of `file` finds `target`: relative to file's
// directory, both taken as absolute paths without "." and "..", so that it
// holds both on the disk and for a loader that resolves it against the URL
// of `file`; a plain name when the two lie side by side.
std::string pathFrom(const std::string& file, const std::string& target);

// Whether two paths name the same file: the same text, the same existing
// file by device and inode, or for two files not made yet the same path
// once links and "." and ".." are resolved.
bool samePath(const std::string& a, const std::string& b);

// The operating system's reason for an errno value, in the words the
// converter's messages use: "permission denied", "read-only file system",
// "disk full", "not a file" ...
std::string systemReason(int error);

// Why an output cannot be written. A fault of the command line itself (the
// output is one of the inputs, or names no file) is `arguments`; the others
// are problems of the file or its directory.
struct OutputFault {
  std::string text;  // empty: no fault
  bool arguments = false;
  explicit operator bool() const { return !text.empty(); }
};

// Whether path may take an output: no fault, or what stands in the way ("is
// an input of this command", "its directory ... does not exist", "is
// read-only" ...).
OutputFault checkOutput(const std::string& path, const std::vector<std::string>& inputs);

// Writes bytes to path through a temporary file and a rename, after
// checkOutput. The new file keeps the permissions of the one it replaces; a
// new one gets the usual 0666 less the umask. On a fault nothing was written
// and an old file is as it was.
OutputFault writeOutput(const std::string& path, std::span<const std::uint8_t> bytes,
                        const std::vector<std::string>& inputs);

}  // namespace convert
