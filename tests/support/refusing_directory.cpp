/*
 * Makes a directory refuse new files by one of two means, proves it with a probe file, and undoes
 * both means on destruction.
 */
#include "support/refusing_directory.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {
namespace {

bool canCreateFileIn(const std::string& dir) {
  std::string probe = dir + "/.probe";
  int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY | O_EXCL, 0644);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

bool setImmutable(const std::string& dir, bool on) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  // Reads the present flags first, so that only the immutable bit changes when they are written
  // back.
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

}  // namespace

RefusingDirectory::RefusingDirectory(std::string path) : path_(std::move(path)) {
  ::chmod(path_.c_str(), 0555);
  if (!canCreateFileIn(path_)) {
    refuses_ = true;
    how_ = "permission bits 0555";
    return;
  }
  // Remembered even when the probe below still succeeds, so the destructor clears the flag in that
  // case too.
  immutable_ = setImmutable(path_, true);
  if (immutable_ && !canCreateFileIn(path_)) {
    refuses_ = true;
    how_ = "the immutable flag";
    return;
  }
  how_ = "neither permission bits (running as root?) nor the immutable flag stop writes here";
}

RefusingDirectory::~RefusingDirectory() {
  // The flag has to go first, since an immutable directory rejects a change of its mode.
  if (immutable_) setImmutable(path_, false);
  ::chmod(path_.c_str(), 0755);
}

}  // namespace testing_support
