// A directory of a test's own: made fresh and empty under the system's
// temporary directory, removed with all it holds when the object goes; and
// whole files written and read by path, for tests that set up and look at
// what is on disk.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// Writes the bytes as the whole file at path (made or emptied first).
void writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
// The whole file at path; nothing when it cannot be read.
std::vector<std::uint8_t> readFileBytes(const std::string& path);
// The names in the directory, hidden ones included, sorted.
std::vector<std::string> directoryNames(const std::string& dir);
// The permission bits of what path names (a link itself, not its target).
mode_t modeOf(const std::string& path);

class ScratchDirectory {
 public:
  // Named zorbit-<what>-XXXXXX; the test fails when it cannot be made.
  explicit ScratchDirectory(const std::string& what);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string path(const std::string& name) const { return path_ + "/" + name; }

  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    writeFileBytes(path(name), bytes);
  }
  std::vector<std::uint8_t> read(const std::string& name) const {
    return readFileBytes(path(name));
  }
  bool exists(const std::string& name) const;
  std::vector<std::string> names() const { return directoryNames(path_); }

 private:
  std::string path_;
};

}  // namespace testing_support
