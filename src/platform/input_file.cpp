/*
 * Owns a file descriptor and reads from it at given offsets. readFileAt() opens a path, checks
 * type and size on the open descriptor, then passes it to an InputFile that reads the contents and
 * closes it.
 */
#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

InputFile::InputFile(InputFile&& other) noexcept : fd_(other.fd_), size_(other.size_) {
  // Leaves the source owning nothing, so only one destructor closes the descriptor.
  other.fd_ = -1;
}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    size_ = other.size_;
    other.fd_ = -1;
  }
  return *this;
}

std::size_t InputFile::readAt(std::uint64_t offset, std::span<std::uint8_t> into) const {
  std::size_t done = 0;
  while (done < into.size()) {
    ssize_t n =
        ::pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
    // A signal interrupted the call before any byte arrived, so the same range is asked for again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::optional<std::vector<std::uint8_t>> readFileAt(const std::string& path, std::size_t maxBytes,
                                                    std::string& why) {
  // Never waits: a FIFO opens at once and is refused below as not a file.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = errno == ENOENT ? "no such file" : std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  std::optional<std::vector<std::uint8_t>> out;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a file";
  } else if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    why = "larger than " + std::to_string(maxBytes) + " bytes";
  } else {
    // Read to the end, which a file that grows meanwhile may move: never
    // beyond maxBytes.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(st.st_size));
    InputFile file(fd, static_cast<std::uint64_t>(st.st_size));
    // The InputFile owns the descriptor now; the close at the end is only for refused files.
    fd = -1;
    data.resize(file.readAt(0, data));
    std::uint8_t more = 0;
    // Probes one byte past what was read: a file that grew from 10 to 12 bytes yields a byte at
    // offset 10 and is refused, while one cut to 7 is returned as 7.
    if (file.readAt(data.size(), std::span(&more, 1)) != 0) {
      why = "changed while it was read";
    } else {
      out = std::move(data);
    }
  }
  if (fd >= 0) ::close(fd);
  return out;
}

}  // namespace platform
