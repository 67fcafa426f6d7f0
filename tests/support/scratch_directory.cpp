/*
 * Gives tests whole-file reading and writing, sorted listings, and a temporary directory that
 * lives as long as its object.
 */
#include "support/scratch_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testing_support {

namespace fs = std::filesystem;

void writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  // Drops the file type bits but keeps set-user-ID, set-group-ID and sticky along with the nine
  // permissions.
  return st.st_mode & 07777;
}

std::vector<std::string> directoryNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  // Directory iteration has no defined order, so sorting lets tests compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

ScratchDirectory::ScratchDirectory(const std::string& what) {
  // mkdtemp replaces the six X's in this string itself, so path_ is copied from it only
  // afterwards.
  std::string base = (fs::temp_directory_path() / ("zorbit-" + what + "-XXXXXX")).string();
  if (!mkdtemp(base.data())) ADD_FAILURE() << "cannot make a temporary directory";
  path_ = base;
}

ScratchDirectory::~ScratchDirectory() {
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

bool ScratchDirectory::exists(const std::string& name) const {
  std::error_code ignored;
  return fs::exists(path(name), ignored);
}

}  // namespace testing_support
