#include "platform/stale_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/files.h"

namespace platform {

FileLock::~FileLock() { release(); }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void FileLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool lockNewFile(int fd) {
  // Only a process claiming the file holds its lock before us, and only for
  // as long as it takes to remove it: waiting for it is short.
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  struct stat st {};
  return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

std::optional<FileLock> claimLeftFile(int dirFd, const char* name, pid_t owner) {
  if (owner <= 0 || owner == ::getpid()) return std::nullopt;
  const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // A file this process may not read cannot be locked: its process id
  // alone judges it.
  if (fd < 0 && errno == EACCES && processHasEnded(owner)) return FileLock();
  if (fd < 0) return std::nullopt;
  FileLock lock(fd);
  struct stat opened {
  }, named{};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) return std::nullopt;
  // Held by its writer, whichever process namespace it runs in. A file
  // system without locks leaves the process id to judge.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR))
    return std::nullopt;
  if (!processHasEnded(owner)) return std::nullopt;
  // Still the file that was locked, not one made under the name since.
  if (::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != opened.st_dev ||
      named.st_ino != opened.st_ino)
    return std::nullopt;
  return lock;
}

bool processHasEnded(long pid) {
  // ESRCH only: a process of another user answers EPERM, and runs.
  return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

namespace {

// The process id in a name made of prefix, one to nine digits and end
// (the whole rest of the name when endsName, else its start), or 0.
pid_t ownerBetween(std::string_view name, std::string_view prefix, std::string_view end,
                   bool endsName) {
  if (name.substr(0, prefix.size()) != prefix) return 0;
  name.remove_prefix(prefix.size());
  pid_t pid = 0;
  std::size_t i = 0;
  for (; i < name.size() && i < 9 && std::isdigit(static_cast<unsigned char>(name[i])); ++i) {
    pid = pid * 10 + (name[i] - '0');
  }
  name.remove_prefix(i);
  const bool ended = endsName ? name == end : name.substr(0, end.size()) == end;
  return ended ? pid : 0;  // no digits give 0 too
}

}  // namespace

bool isTemporary(std::string_view name) {
  return name.substr(0, temporaryPrefix.size()) == temporaryPrefix;
}

pid_t temporaryOwner(std::string_view name) {
  return ownerBetween(name, temporaryPrefix, "-", false);
}

pid_t recoveryCopyOwner(std::string_view name) {
  return ownerBetween(name, recoveryCopyPrefix, recoveryCopySuffix, true);
}

void removeIfStale(int dirFd, const char* name) {
  if (std::optional<FileLock> left = claimLeftFile(dirFd, name, temporaryOwner(name)))
    ::unlinkat(dirFd, name, 0);
}

void Files::removeStaleTemporaries() const {
  DIR* dir = opendir(directory_.c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) removeIfStale(dirfd(dir), e->d_name);
  closedir(dir);
}

}  // namespace platform
