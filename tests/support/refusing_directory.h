// Makes a directory refuse new files for the length of a test, and lets it
// accept them again afterwards.
//
// Permission bits are tried first (chmod 0555); where they do not stop
// writes (tests running as root) the directory is marked immutable instead.
// Whether either worked is checked by trying to create a file, so a test
// knows for certain that the directory refuses writes, or skips.
#pragma once

#include <string>

namespace testing_support {

class RefusingDirectory {
 public:
  explicit RefusingDirectory(std::string path);
  ~RefusingDirectory();
  RefusingDirectory(const RefusingDirectory&) = delete;
  RefusingDirectory& operator=(const RefusingDirectory&) = delete;

  // True when creating a file in the directory now fails.
  bool refuses() const { return refuses_; }
  // How the refusal was made, for a skip message.
  const std::string& how() const { return how_; }

 private:
  std::string path_;
  bool refuses_ = false;
  bool immutable_ = false;
  std::string how_;
};

}  // namespace testing_support
