/*
 * Serves lengths from one of two sources: a list given outright or, once lookUpLater has run, the
 * directory, asked at most once for each entry and then answered from lookedUp_.
 */
#include "dialogs/file_sizes.h"

#include <ostream>

#include "platform/files.h"

namespace dialogs {

void FileSizes::lookUpLater(const platform::Files& files, const std::vector<std::string>& names) {
  given_.clear();
  lookedUp_.clear();
  files_ = &files;
  names_ = &names;
  count_ = names.size();
}

void FileSizes::pointAt(const std::vector<std::string>& names) {
  // Lengths given outright use no names, so there is nothing to point elsewhere.
  if (files_ != nullptr) names_ = &names;
}

std::int32_t FileSizes::operator[](std::size_t k) const {
  if (files_ == nullptr) return given_[k];
  if (auto at = lookedUp_.find(k); at != lookedUp_.end()) return at->second;
  std::int32_t length = 0;
  if (k < names_->size()) {
    const std::vector<platform::DirEntry> found = files_->find((*names_)[k]);
    if (!found.empty()) length = found.front().size;
  }
  // A missing file's 0 is kept too, so the entry stays 0 even if the file comes back.
  lookedUp_.emplace(k, length);
  return length;
}

bool FileSizes::operator==(const std::vector<std::int32_t>& lengths) const {
  if (lengths.size() != size()) return false;
  for (std::size_t k = 0; k < lengths.size(); ++k) {
    if ((*this)[k] != lengths[k]) return false;
  }
  return true;
}

std::ostream& operator<<(std::ostream& out, const FileSizes& sizes) {
  out << "{";
  for (std::size_t k = 0; k < sizes.size(); ++k) out << (k == 0 ? " " : ", ") << sizes[k];
  return out << " }";
}

}  // namespace dialogs
