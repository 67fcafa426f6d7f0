#include "convert/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace convert {
namespace {

std::string openFault(int error) {
  switch (error) {
    case ENOENT:
      return "no such file";
    case EACCES:
      return "not readable (permission denied)";
    default:
      return std::string("cannot be read (") + std::strerror(error) + ")";
  }
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

ReadResult readInput(const std::string& path, std::size_t maxBytes) {
  ReadResult r;
  // Non-blocking, so that a named pipe is refused below rather than waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    r.fault = openFault(errno);
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    r.fault = S_ISDIR(st.st_mode) ? "is a directory" : "is not a plain file";
    ::close(fd);
    return r;
  }
  std::uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      r.fault = openFault(errno);
      break;
    }
    if (n == 0) break;
    if (r.bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
      r.fault = "larger than " + std::to_string(maxBytes) + " bytes";
      break;
    }
    r.bytes.insert(r.bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  if (!r.fault.empty()) r.bytes.clear();
  return r;
}

SplitPath splitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string checkOutput(const std::string& path, const std::vector<std::string>& inputs) {
  const SplitPath where = splitPath(path);
  if (where.name.empty() || where.name == "." || where.name == "..") return "names a directory";
  if (where.name.find_first_of("*?\\") != std::string::npos) {
    return "a file name may not hold *, ? or \\";
  }
  struct stat dir {};
  if (::stat(where.directory.c_str(), &dir) != 0) {
    return "its directory " + where.directory + " does not exist";
  }
  if (!S_ISDIR(dir.st_mode)) return where.directory + " is not a directory";

  platform::Files files(where.directory);
  // The file the write would replace: Files matches names without regard to
  // case, so that may be another spelling than the one given. The spelling
  // given is checked as well.
  const std::string target = where.directory + "/" + files.resolve(where.name).value_or(where.name);
  for (const std::string& candidate : {target, path}) {
    struct stat out {};
    if (::stat(candidate.c_str(), &out) != 0) continue;
    if (S_ISDIR(out.st_mode)) return "is a directory";
    for (const std::string& input : inputs) {
      struct stat in {};
      if (::stat(input.c_str(), &in) == 0 && sameFile(in, out)) {
        return "is an input of this command (" + input + "); it is never overwritten";
      }
    }
  }
  if (::access(where.directory.c_str(), W_OK) != 0) {
    return "its directory " + where.directory + " is not writable";
  }
  return "";
}

std::string writeOutput(const std::string& path, std::span<const std::uint8_t> bytes,
                        const std::vector<std::string>& inputs) {
  if (std::string fault = checkOutput(path, inputs); !fault.empty()) return fault;
  const SplitPath where = splitPath(path);
  platform::Files files(where.directory);
  if (!files.write(where.name, bytes)) {
    return "could not be written (disk full?); nothing was written and an old file is as it was";
  }
  return "";
}

}  // namespace convert
