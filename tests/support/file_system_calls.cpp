/*
 * Counts file status calls and directory entries read by defining the C library's functions in the
 * program itself, where they are found first. Each one counts, then forwards to the library's own.
 * The totals only grow, so a test compares two readings of fileSystemCallsSoFar.
 */
#include "support/file_system_calls.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>

namespace {

std::atomic<std::int64_t> statusCalls{0}, entriesRead{0};

// The C library's own function of that name (the next definition after
// this program's).
template <class Function>
Function next(const char* name) {
  // The cast is unchecked, so Function must match the library's signature exactly.
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int stat(const char* path, struct stat* buf) __THROW {
  // Looked up once, at the first call; initialization of a local static is thread-safe.
  static const auto own = next<int (*)(const char*, struct stat*)>("stat");
  ++statusCalls;
  return own(path, buf);
}

int lstat(const char* path, struct stat* buf) __THROW {
  static const auto own = next<int (*)(const char*, struct stat*)>("lstat");
  ++statusCalls;
  return own(path, buf);
}

int fstatat(int dirFd, const char* path, struct stat* buf, int flags) __THROW {
  static const auto own = next<int (*)(int, const char*, struct stat*, int)>("fstatat");
  ++statusCalls;
  return own(dirFd, path, buf, flags);
}

struct dirent* readdir(DIR* dir) {
  static const auto own = next<struct dirent* (*)(DIR*)>("readdir");
  struct dirent* e = own(dir);
  // The null at the end of a directory is not counted, but "." and ".." are when returned.
  if (e != nullptr) ++entriesRead;
  return e;
}

}  // extern "C"

namespace testing_support {

FileSystemCalls fileSystemCallsSoFar() { return {statusCalls.load(), entriesRead.load()}; }

}  // namespace testing_support
