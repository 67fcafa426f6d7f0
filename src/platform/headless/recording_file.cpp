#include "platform/headless/recording_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// An open descriptor of a plain file, or -1 and why.
int openPlain(const std::string& path, int flags, std::string& why) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = "cannot write " + path + ": " + (errno == EISDIR ? "not a file" : std::strerror(errno));
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = "cannot write " + path + ": not a file";
    return -1;
  }
  return fd;
}

}  // namespace

bool startsRecording(std::string_view head, std::string_view firstLine) {
  const std::string start = "# " + std::string(firstLine);
  return head.substr(0, head.find('\n')).substr(0, start.size()) == start;
}

std::FILE* openRecordingFile(const std::string& path, std::string_view firstLine,
                             std::string& why) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0 && errno != EEXIST) {
    why = "cannot write " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  if (fd < 0) {
    // There already: only the start of its first line is read, and the one
    // descriptor that read it empties it, so that the file emptied is the
    // file looked at even if the name is given to another one meanwhile.
    fd = openPlain(path, O_RDWR, why);
    if (fd < 0) return nullptr;
    char head[recordingHeadBytes];
    ssize_t n;
    do {
      n = ::pread(fd, head, sizeof head, 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0 || !startsRecording(std::string_view(head, static_cast<std::size_t>(n)), firstLine)) {
      ::close(fd);
      why = path + " is there and is not a recorded session: not replaced";
      return nullptr;
    }
    if (::ftruncate(fd, 0) != 0) {
      why = "cannot write " + path + ": " + std::strerror(errno);
      ::close(fd);
      return nullptr;
    }
    // Written to as an ordinary file from here.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  std::FILE* file = ::fdopen(fd, "w");
  if (file == nullptr) {
    why = "cannot write " + path + ": " + std::strerror(errno);
    ::close(fd);
  }
  return file;
}

}  // namespace platform
