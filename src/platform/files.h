// The files of the program's current directory, seen the way a DOS program
// sees them.
//
// Every name is a plain name in one directory: nothing here builds a path,
// and a name holding a path separator is refused. Names are matched without
// regard to case (a file made as hero.spr is found as HERO.SPR) and listed in
// upper case in the 8.3 form. A file whose own name does not fit that form (too
// long, blanks or other characters a DOS name cannot hold, or a second file
// whose name differs from another only in case) is listed under a short alias:
// up to six of its name's letters and digits, "~" and a number, and its
// extension, as MYHERO~1.SPR for "my hero sheet.spr". Aliases are numbered
// in the order of the names on disk and never collide with another listed
// name, so the same directory always gives the same aliases; either the alias
// or the real name finds the file again. A file whose extension is longer
// than three letters is not listed at all: none of the program's files has
// one, and cutting it would show, say, "hero.sprite" among the sprite files.
//
// A large directory costs little: a name that is its own upper-case short
// form is looked up on its own, and so, while no listing is held, are the
// other spellings of a short name that is not there under that form (in a
// directory large beside their number), so that neither a missing name nor
// a first save reads the directory. The listing (names only, no file's
// status, in the order of the names on disk and in that of the listed
// names) is kept. Where the system can watch the directory, the changes
// since it was read (this process's saves among them) are applied to it as
// they come, every one of them before the listing is used again (a change
// that may move other names' aliases gives every name its listed name
// anew), and it is read again only when changes were lost; elsewhere it is
// read again once the directory's times show a change, or while they are
// too recent to show the next one. A save finds the temporary files of
// killed saves in the listing, or before there is one in what start-up's
// look at the directory found, kept up to date the same way. A program that
// shows a window has the listing read ahead at start-up in a thread of its
// own, so that even the first name a user types that needs it (one not
// found under its own upper-case name) finds it read.
//
// Saving never loses the old file: the data go to a temporary file in the same
// directory, which is flushed to disk and then renamed over the old one. A
// fault plan makes the n-th low-level step of a save fail, so tests can show
// that every failure leaves the old file as it was. A file whose permission
// bits allow nobody to write it is read-only: a save refuses to replace it,
// also when the process could (as root it could). The rename replaces a
// symbolic link by a regular file and breaks a hard link, so nothing outside
// the directory is ever written. The temporary file's name carries the
// process id (.zorbit-save-PID-XXXXXX) and the save holds its lock; one left
// by a save that ended unfinished (killed), whose lock nobody holds and
// whose process no longer runs, is removed before the next save.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_file.h"
#include "platform/short_names.h"
#include "platform/stale_temporaries.h"

namespace platform {

// Why a save failed, from the operating system's own reason.
enum class WriteFailure { none, readOnly, permissionDenied, diskFull, notAFile, badName, other };

// The reason as the boxes and messages word it: "read-only", "permission
// denied", "disk full", "not a file" ...
const char* describe(WriteFailure failure);

// Why a file could not be read.
enum class ReadFailure { none, noSuchFile, notAFile, unreadable };

// "no such file", "not a file", "cannot be read".
const char* describe(ReadFailure failure);

struct DirEntry {
  std::string name;  // as listed: upper case, 8.3
  std::int32_t size = 0;
};

// The low-level steps of a save, in the order one save takes them.
enum class FileStep { create, write, fsync, close, rename };

struct FaultPlan {
  // When set, the step of this kind whose running count (from 1) equals
  // failAt fails; the counts start when the plan is set.
  std::optional<FileStep> step;
  int failAt = 0;
  int seen = 0;
};

// Makes the directory's entries as they are now durable (a rename, a
// removal): an fsync of the directory; in the page, the stored directory
// written back.
void syncDirectory(const std::string& directory);

struct DirectoryListing;

// Whether start-up reads the directory's listing ahead in the background.
enum class ReadAhead { no, inBackground };

class Files {
 public:
  explicit Files(std::string directory = ".", ReadAhead readAhead = ReadAhead::no);

  const std::string& directory() const { return directory_; }

  // Plain files matching the pattern, in the order the directory gives them.
  // A pattern without "*" or "?" is a name: it finds the one file that read
  // would open (by its listed name or its name on disk, in any case).
  std::vector<DirEntry> find(const std::string& pattern) const;
  // The listed names find would give, without looking up any file's size.
  std::vector<std::string> names(const std::string& pattern) const;
  // The same names sorted byte by byte, as the chooser shows them: the
  // listing keeps them in that order, so nothing is sorted and no file's
  // status taken.
  std::vector<std::string> sortedNames(const std::string& pattern) const;
  bool exists(const std::string& pattern) const;
  // The names matching the pattern that are not free for a new file: the
  // listed names, and in upper case the names of every other entry (a
  // directory, a FIFO, a link that leads to no plain file).
  std::vector<std::string> takenNames(const std::string& pattern) const;
  // Whether a new file of that plain name would meet anything already there.
  bool taken(const std::string& name) const;
  // The content of a file, at most maxBytes of it, or nothing when it cannot
  // be read (why says what is wrong when given).
  std::optional<std::vector<std::uint8_t>> read(const std::string& name,
                                                std::size_t maxBytes = static_cast<std::size_t>(-1),
                                                ReadFailure* why = nullptr) const;
  // The file that read would open, for reading in pieces. Opening never
  // waits, and what the descriptor opened is, not the name, decides that it
  // is a plain file.
  std::optional<InputFile> open(const std::string& name, ReadFailure* why = nullptr) const;
  // Writes the whole file safely (see above). An existing file keeps its name
  // on disk and its permissions. False when any step failed (lastFailure
  // says why); the old file is then untouched and no temporary file is left
  // behind. Given keep, the written file's lock (see stale_temporaries.h)
  // goes there and stays held under its new name until keep releases it:
  // the lock a file kept while the program runs holds to show that it is
  // in use.
  bool write(const std::string& name, std::span<const std::uint8_t> data, FileLock* keep = nullptr);
  WriteFailure lastFailure() const { return lastFailure_; }
  // Removes the temporary files that saves which ended unfinished left
  // (claimLeftFile); a running save's, wherever it runs, and every other
  // file are left alone.
  void removeStaleTemporaries() const;
  // Start-up's look at the directory: removes those temporaries, and keeps
  // the names of the others for the saves to come. Made to read ahead, it
  // first reads the listing, both in a thread of its own; the first use of
  // the listing waits for that thread if it is still at work.
  void prepare();
  // The name on disk for a listed or typed name, if such a file exists: the
  // file that read opens and that write replaces.
  std::optional<std::string> resolve(const std::string& name) const;

  FaultPlan faults;
  // Whether write waits for the file's bytes and its rename to reach the
  // disk (fsync) before it returns. A writer with no thread of its own to
  // wait in (the page's recovery copy) does not: there the stored
  // directory writes each change of the directory, the temporary's removal
  // and the file's new bytes together in one transaction, soon after.
  bool waitForDisk = true;

 private:
  bool stepFails(FileStep step);
  // What a plain name finds: the file it stands for (its name on disk and
  // its entry), and, when there is none, whether anything else holds the
  // name.
  struct Found {
    std::optional<std::pair<std::string, DirEntry>> file;
    bool other = false;
  };
  Found lookUpName(const std::string& name) const;
  std::optional<std::pair<std::string, DirEntry>> lookUp(const std::string& name) const;
  // Whether the spellings of a short name that is not there under its own
  // upper-case form are looked at one by one instead of the listing read:
  // while no listing is held, for a name without "~" (only the listing
  // knows the aliases), as long as all the spellings looked up so far,
  // these included, cost less than reading the directory would. So a run
  // that keeps asking reads it after all, having spent at most as much
  // again.
  bool looksUpSpellings(int dirFd, const std::string& upperName) const;
  // The listing of the open directory, read again only when it changed.
  std::shared_ptr<const DirectoryListing> listing(int dirFd) const;
  // The temporary files of saves in the open directory: kept from
  // start-up's look at them until the listing is needed, then the
  // listing's.
  std::vector<std::string> temporaries(int dirFd) const;
  // Calls take(dirFd, entry) for every listed entry whose name matches the
  // wildcard pattern, in the listing's order, or in listed names' order
  // when byListedName.
  template <class Take>
  void eachMatch(const std::string& pattern, Take take, bool byListedName = false) const;

  bool fail(WriteFailure why);

  std::string directory_;
  ReadAhead readAhead_;
  WriteFailure lastFailure_ = WriteFailure::none;
  mutable std::shared_ptr<DirectoryListing> listing_;
  // Start-up's temporaries (readTemporaries), until the listing is read.
  mutable std::shared_ptr<DirectoryListing> temporaries_;
  mutable std::size_t spellingsLookedUp_ = 0;
  // The last name whose spellings were looked up and found free, for as
  // long as nothing in the directory has changed since (as start-up's
  // watch of the temporaries tells): a save looks its name up twice.
  struct Remembered {
    std::string upperName;
    Found found;
    std::uint64_t changesTaken = 0;
  };
  mutable std::optional<Remembered> remembered_;
  // The listing being read ahead, until the first use takes it.
  mutable std::shared_future<std::shared_ptr<DirectoryListing>> readingAhead_;
};

}  // namespace platform
