// Reading a file in pieces, or whole within a bound, by its descriptor.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// A file opened for reading in pieces, so that a reader takes only the parts
// of a file it uses, whatever the file's length.
class InputFile {
 public:
  InputFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~InputFile();
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The length when it was opened.
  std::uint64_t size() const { return size_; }
  // Reads up to into.size() bytes from offset; the count read, less at the
  // end of the file or on a read error.
  std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> into) const;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// The bytes of the regular file at path (in any directory), if it holds at
// most maxBytes; otherwise nothing, and why says what is wrong ("no such
// file", "not a file", "larger than N bytes" ...). A longer file is refused
// without being read.
std::optional<std::vector<std::uint8_t>> readFileAt(const std::string& path, std::size_t maxBytes,
                                                    std::string& why);

}  // namespace platform
