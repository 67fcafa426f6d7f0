// The files of the program's current directory, seen the way a DOS program
// sees them.
//
// Every name is a plain name in one directory: nothing here builds a path,
// and a name holding a path separator is refused. Names are matched without
// regard to case (a file made as hero.spr is found as HERO.SPR) and listed in
// upper case in the 8.3 form. A file whose own name does not fit that form is
// listed under a short alias (first six letters, "~" and a number, the first
// three letters of its extension), which finds it again; a file whose
// extension is longer than three letters is not listed at all.
//
// Saving never loses the old file: the data go to a temporary file in the same
// directory, which is flushed to disk and then renamed over the old one. A
// fault plan makes the n-th low-level step of a save fail, so tests can show
// that every failure leaves the old file as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct DirEntry {
  std::string name;  // as listed: upper case, 8.3
  std::int32_t size = 0;
};

// The low-level steps of a save, in the order one save takes them.
enum class FileStep { create, write, fsync, rename, close };

struct FaultPlan {
  // When set, the step of this kind whose running count (from 1) equals
  // failAt fails; the counts start when the plan is set.
  std::optional<FileStep> step;
  int failAt = 0;
  int seen = 0;
};

// DOS wildcard match of one 8.3 name against a pattern such as "*.SPR":
// letters compared without regard to case, "?" one character or none at the
// end of a part, "*" the rest of the part.
bool wildcardMatch(const std::string& pattern, const std::string& name);

// Whether a name already has the 8.3 form (up to eight characters, an
// optional dot and up to three more, no blanks or other dots).
bool fitsShortForm(const std::string& name);

class Files {
 public:
  explicit Files(std::string directory = ".");

  const std::string& directory() const { return directory_; }

  // Plain files matching the pattern, in the order the directory gives them.
  std::vector<DirEntry> find(const std::string& pattern) const;
  bool exists(const std::string& pattern) const;
  // The whole content of a file, or nothing when it cannot be read.
  std::optional<std::vector<std::uint8_t>> read(const std::string& name) const;
  // Writes the whole file safely (see above). False when any step failed; the
  // old file is then untouched and no temporary file is left behind.
  bool write(const std::string& name, std::span<const std::uint8_t> data);

  FaultPlan faults;

 private:
  // The name on disk for a listed or typed name, if such a file exists.
  std::optional<std::string> resolve(const std::string& name) const;
  bool stepFails(FileStep step);

  std::string directory_;
};

}  // namespace platform
