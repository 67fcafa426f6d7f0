// The lengths of the chooser's files (`fileSizes`), parallel to the names
// of `fileList`.
//
// The chooser shows and sorts names only, and the loaders read the chosen
// file itself, so a length is taken from the directory when it is first
// asked for and kept from then on: opening a chooser of 100,000 files looks
// at none of them. Lengths given outright, as start-up gives the one of the
// file its command line names, are kept as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
class Files;
}

namespace dialogs {

class FileSizes {
 public:
  FileSizes() = default;
  FileSizes(std::initializer_list<std::int32_t> lengths) : given_(lengths) {}

  // From now on the lengths of the files names holds, as many as it holds
  // now, each looked up in files when first asked for. names and files
  // must outlive the lengths (they are the chooser's state and the
  // machine's files); a copy of the state points the copy at its own names.
  void lookUpLater(const platform::Files& files, const std::vector<std::string>& names);
  void pointAt(const std::vector<std::string>& names);

  std::size_t size() const { return files_ != nullptr ? count_ : given_.size(); }
  bool empty() const { return size() == 0; }
  // Entry k's length in bytes; 0 for a file that is no longer there when it
  // is first asked for.
  std::int32_t operator[](std::size_t k) const;
  bool operator==(const std::vector<std::int32_t>& lengths) const;

 private:
  std::vector<std::int32_t> given_;
  const platform::Files* files_ = nullptr;
  const std::vector<std::string>* names_ = nullptr;
  std::size_t count_ = 0;
  mutable std::unordered_map<std::size_t, std::int32_t> lookedUp_;
};

// For test messages: the lengths as a list.
std::ostream& operator<<(std::ostream& out, const FileSizes& sizes);

}  // namespace dialogs
