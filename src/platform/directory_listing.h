// The kept listing of a directory: its plain files with the names they are
// listed under, and how it is read, watched and brought up to date.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

// What the directory's own status says about its entries: any entry made,
// removed or renamed changes its modification and change times.
struct DirectoryStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{}, changed{};

  bool operator==(const DirectoryStamp& o) const;
};

// The directory's plain files with the names they are listed under, in the
// order of their names on disk so that aliases are numbered the same way each
// time. Reading it takes no status of a file whose type the directory entry
// already gives.
//
// Where the system can watch a directory, the listing has it watched from
// before it is read (DirectoryWatcher), and every change since (a file made,
// removed or renamed, by this process or another) is applied to it when it is
// next used: a name that takes its own upper-case form, no other file sharing
// it, is added or removed in place; from a change that could move another
// name's alias on, the changes go to the names on disk, which then get their
// listed names anew. A new listing starts from a clean queue of changes: what
// the system saw before it was watched goes to the listings that were there.
// Only lost changes make the listing read again. Elsewhere it is kept while
// the directory's times show no change.
struct DirectoryListing {
  struct Entry {
    std::string real;  // empty once the file was removed
    std::string listed;
  };
  DirectoryListing() = default;
  DirectoryListing(const DirectoryListing&) = delete;
  DirectoryListing& operator=(const DirectoryListing&) = delete;
  ~DirectoryListing();

  // Indexes stay as they are given: a file added goes to the end, a removed
  // one leaves its place empty.
  std::vector<Entry> entries;
  // The indexes of the present entries, by name on disk.
  std::vector<std::uint32_t> order;
  // The same indexes by listed name, byte by byte: the order the chooser
  // shows them in, kept with the rest so that no use sorts them again.
  std::vector<std::uint32_t> listedOrder;
  std::unordered_map<std::string, std::size_t> byListedName;
  // For the entries listed under an alias: the first, in order, whose name on
  // disk is the key in upper case (any other entry is listed under that key).
  std::unordered_map<std::string, std::size_t> byUpperName;
  // Names whose type was learnt by following them (links, and every entry of
  // a file system that does not tell types): a link's target can change
  // without the directory changing, so these are looked at again on reuse.
  std::vector<std::pair<std::string, bool>> followed;
  // The entries that are not plain files (directories, FIFOs, links to
  // neither), by their names in upper case: never listed, but a name one of
  // them holds is not free for a file.
  std::unordered_map<std::string, std::set<std::string>> others;
  // The temporary files of saves, which are never listed.
  std::vector<std::string> temporaries;
  DirectoryStamp stamp;
  // The system's number for the watch of the directory, or -1 when there is
  // none.
  int watch = -1;
  // What the watch saw since the listing last took it in, in order; a lost
  // change (the system's queue overflowed, the directory itself moved or
  // went) makes the listing read again.
  struct Change {
    bool added = false;  // made or renamed to the name; otherwise removed or renamed away
    bool directory = false;
    std::string name;
  };
  std::vector<Change> changes;
  bool changesLost = false;
  // How many changes the listing has taken in since it was read.
  std::uint64_t changesTaken = 0;
  // False when the listing cannot be kept: without a watch, when the
  // directory changed while it was read, or so shortly before that a later
  // change could carry the same times.
  bool reusable = false;
  // A listing of the temporaries alone (readTemporaries): its changes
  // touch nothing else.
  bool temporariesOnly = false;
};

// Reads the listing of the directory at path, which dirFd has open.
std::shared_ptr<DirectoryListing> readListing(const std::string& path, int dirFd);

// Reads only the temporary files of saves of the directory at path, which
// dirFd has open, and keeps them as a listing keeps its names: what a save
// needs before anything has needed the listing itself. Reusable only where
// the directory is watched.
std::shared_ptr<DirectoryListing> readTemporaries(const std::string& path, int dirFd);

// Brings a kept listing up to date; false when it must be read again.
bool bringUpToDate(DirectoryListing& l, int dirFd);

// What the spellings of a short name without "~" hold, looked up one by one
// in any case instead of in the listing: the first in byte order that is a
// plain file, as the listing would list under the name (with its status),
// and whether any is held by something else (a directory, a FIFO, a link to
// neither), which the listing keeps among its others.
struct Spellings {
  std::optional<std::string> plain;
  struct stat status {};
  bool other = false;
};
Spellings lookUpSpellings(int dirFd, const std::string& upperName);

// How many spellings a name has: two for each ASCII letter.
std::size_t spellingCount(std::string_view name);

// Whether a plain file (or a link to one) of that name is in the directory.
bool isPlainFile(int dirFd, const char* name, struct stat* st = nullptr);

// The size as listed: a length beyond what a 32-bit count holds shows as
// the largest one.
std::int32_t listedSize(const struct stat& st);

}  // namespace platform
