// The files a process keeps while it works (the temporary file of a save, a
// copy kept for recovery), the lock that says the process still works on
// one, and the rule for those a process that ended left behind.
//
// A writer holds an exclusive lock (flock) on such a file from the moment it
// made it for as long as it needs it. A file is left behind when nobody
// holds its lock and the process id its name carries does not run here:
// the lock is what protects the file of a process this one cannot see (one
// in another PID namespace sharing the directory, whose number may be free
// or another process's here), the process id what protects one written by a
// program that takes no lock.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string_view>

namespace platform {

// An exclusive lock on an open file, released with the descriptor it owns.
class FileLock {
 public:
  FileLock() = default;
  explicit FileLock(int fd) : fd_(fd) {}
  ~FileLock();
  FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool held() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void release();

 private:
  int fd_ = -1;
};

// Takes the lock of a file this process has just made and opened as fd.
// False when the file was judged left behind and removed in the moment
// before (it has no name any more): the writer then makes another. Where
// the file system keeps no locks, true without one.
bool lockNewFile(int fd);

// The lock of the file name in the directory, when a process that ended
// left it there: nobody else holds its lock and owner (the process id its
// name carries) does not run here. While the lock is held no writer takes
// the file up again, so the caller may remove it or rename it to keep it.
// Nothing for a file that is not plain, is in use, or is this process's own;
// a lock not held for a left file this process may not open.
std::optional<FileLock> claimLeftFile(int dirFd, const char* name, pid_t owner);

// Whether the process of that id has ended: no process of this PID
// namespace has it.
bool processHasEnded(long pid);

// A save's temporary file is named .zorbit-save-PID-XXXXXX.
inline constexpr std::string_view temporaryPrefix = ".zorbit-save-";

bool isTemporary(std::string_view name);

// The process id a temporary file's name carries, or 0 for any other name.
pid_t temporaryOwner(std::string_view name);

// The recovery copy that process PID keeps is named .zorbit-recover-PID.SPR.
inline constexpr std::string_view recoveryCopyPrefix = ".zorbit-recover-";
inline constexpr std::string_view recoveryCopySuffix = ".SPR";

// The process id a recovery copy's name carries, or 0 for any other name.
pid_t recoveryCopyOwner(std::string_view name);

// Removes the temporary file of a save that a process that ended left.
void removeIfStale(int dirFd, const char* name);

}  // namespace platform
