// Counts what this test program asks of the file system by name: the
// status calls (stat, lstat, fstatat) and the directory entries read
// (readdir). The program defines those functions itself, ahead of the C
// library's, and passes every call on to the library's own, so the code
// under test runs as it always does and a test can see how much of the
// directory an operation looked at.
#pragma once

#include <cstdint>

namespace testing_support {

struct FileSystemCalls {
  std::int64_t statusCalls = 0;
  std::int64_t entriesRead = 0;
};

// The calls made by every thread of the program since it started.
FileSystemCalls fileSystemCallsSoFar();

// The calls made from its construction on.
class CountedFileSystemCalls {
 public:
  CountedFileSystemCalls() : start_(fileSystemCallsSoFar()) {}
  FileSystemCalls made() const {
    const FileSystemCalls now = fileSystemCallsSoFar();
    return {now.statusCalls - start_.statusCalls, now.entriesRead - start_.entriesRead};
  }

 private:
  FileSystemCalls start_;
};

}  // namespace testing_support
