#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/directory_listing.h"
#include "platform/files.h"
#include "platform/short_names.h"
#include "platform/stale_temporaries.h"

namespace platform {
namespace {

bool writeAll(int fd, std::span<const std::uint8_t> data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The failure an errno stands for.
WriteFailure failureOf(int error) {
  switch (error) {
    case EROFS:
      return WriteFailure::readOnly;
    case EACCES:
    case EPERM:
      return WriteFailure::permissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return WriteFailure::diskFull;
    case EISDIR:
    case ENOTDIR:
      return WriteFailure::notAFile;
    default:
      return WriteFailure::other;
  }
}

}  // namespace

bool Files::stepFails(FileStep step) {
  if (!faults.step || *faults.step != step) return false;
  return ++faults.seen == faults.failAt;
}

bool Files::fail(WriteFailure why) {
  lastFailure_ = why;
  return false;
}

bool Files::write(const std::string& name, std::span<const std::uint8_t> data, FileLock* keep) {
  lastFailure_ = WriteFailure::none;
  if (!validPlainName(name) || hasWildcard(name)) return fail(WriteFailure::badName);
  // The temporaries the listing, or start-up's look, knows of: the
  // directory is not read again for them.
  if (int dirFd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
    const std::vector<std::string> temporaries = this->temporaries(dirFd);
    for (const std::string& t : temporaries) removeIfStale(dirFd, t.c_str());
    ::close(dirFd);
  }
  // An existing file keeps its own spelling on disk, and its permissions.
  std::optional<std::string> existing = resolve(name);
  std::string target = directory_ + "/" + existing.value_or(name);
  mode_t mode = 0644;
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode)) return fail(WriteFailure::notAFile);
    // Permission bits that let nobody write mean read-only, for root too,
    // whom they do not stop.
    if ((old.st_mode & 0222) == 0) return fail(WriteFailure::readOnly);
    if (::access(target.c_str(), W_OK) != 0) return fail(failureOf(errno));
    mode = old.st_mode & 07777;
  }
  const std::string pattern =
      directory_ + "/" + std::string(temporaryPrefix) + std::to_string(::getpid()) + "-XXXXXX";

  if (stepFails(FileStep::create)) return fail(WriteFailure::other);
  // The temporary is locked as soon as it is made; one that another process
  // took for left behind in that moment is gone, and another is made.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
    temp = pattern;
    fd = ::mkstemp(temp.data());
    if (fd < 0) return fail(failureOf(errno));
    if (!lockNewFile(fd)) {
      ::close(fd);
      fd = -1;
    }
  }
  if (fd < 0) return fail(WriteFailure::other);
  // The copy of the descriptor that keeps the lock for the caller.
  int kept = -1;
  auto abandon = [&](WriteFailure why) {
    if (kept >= 0) ::close(kept);
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return fail(why);
  };
  ::fchmod(fd, mode);
  if (stepFails(FileStep::write)) return abandon(WriteFailure::other);
  if (!writeAll(fd, data)) return abandon(failureOf(errno));
  if (stepFails(FileStep::fsync)) return abandon(WriteFailure::other);
  if (waitForDisk && ::fsync(fd) != 0) return abandon(failureOf(errno));
  if (keep != nullptr) {
    kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (kept < 0) kept = ::dup(fd);  // where close-on-exec copies are not made
    if (kept < 0) return abandon(failureOf(errno));
  }
  if (stepFails(FileStep::close)) return abandon(WriteFailure::other);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return abandon(failureOf(errno));
  const bool planned = stepFails(FileStep::rename);
  if (planned || ::rename(temp.c_str(), target.c_str()) != 0)
    return abandon(planned ? WriteFailure::other : failureOf(errno));
  if (keep != nullptr) *keep = FileLock(kept);
  if (waitForDisk) syncDirectory(directory_);  // the rename itself
  return true;
}

void syncDirectory(const std::string& directory) {
  if (int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

const char* describe(WriteFailure failure) {
  switch (failure) {
    case WriteFailure::none:
      return "written";
    case WriteFailure::readOnly:
      return "read-only";
    case WriteFailure::permissionDenied:
      return "permission denied";
    case WriteFailure::diskFull:
      return "disk full";
    case WriteFailure::notAFile:
      return "not a file";
    case WriteFailure::badName:
      return "not a file name";
    case WriteFailure::other:
      break;
  }
  return "write error";
}

}  // namespace platform
