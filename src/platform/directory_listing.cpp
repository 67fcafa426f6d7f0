#include "platform/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <set>

#include "platform/directory_watcher.h"
#include "platform/short_names.h"
#include "platform/stale_temporaries.h"

namespace platform {
namespace {

bool sameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::optional<DirectoryStamp> stampOf(int dirFd) {
  struct stat st {};
  if (::fstat(dirFd, &st) != 0) return std::nullopt;
  return DirectoryStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

double seconds(const timespec& t) { return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9; }

// How long after its last change a directory's times are sure to tell the
// next change apart: file systems stamp changes from a clock that moves in
// ticks of a few milliseconds, and those keeping whole seconds (nanoseconds
// all zero) in steps of up to two seconds.
double settleSeconds(const DirectoryStamp& s) {
  bool wholeSeconds = s.modified.tv_nsec == 0 && s.changed.tv_nsec == 0;
  return wholeSeconds ? 3.0 : 0.05;
}

// The first eight bytes of a name as one number, which orders names as
// their bytes do as far as those go.
std::uint64_t prefixOf(std::string_view name) {
  std::uint64_t prefix = 0;
  for (std::size_t b = 0; b < 8; ++b)
    prefix = prefix << 8 | (b < name.size() ? static_cast<unsigned char>(name[b]) : 0);
  return prefix;
}

// The indexes 0 .. count - 1 ordered by nameOf(index) byte by byte, as
// std::sort would order the names, but comparing the first eight bytes of
// two names as one number and the rest only when those are equal.
template <class NameOf>
std::vector<std::uint32_t> sortedIndexes(std::size_t count, NameOf nameOf) {
  struct Key {
    std::uint64_t prefix;
    std::uint32_t index;
  };
  std::vector<Key> keys(count);
  for (std::size_t i = 0; i < count; ++i)
    keys[i] = {prefixOf(nameOf(i)), static_cast<std::uint32_t>(i)};
  std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return nameOf(a.index) < nameOf(b.index);
  });
  std::vector<std::uint32_t> out(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = keys[i].index;
  return out;
}

void sortNames(std::vector<std::string>& names) {
  const std::vector<std::uint32_t> order =
      sortedIndexes(names.size(), [&](std::size_t i) -> const std::string& { return names[i]; });
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  for (std::uint32_t i : order) sorted.push_back(std::move(names[i]));
  names = std::move(sorted);
}

// Where an entry listed as listed goes in, or is in, the listed order.
std::vector<std::uint32_t>::iterator listedPlace(DirectoryListing& l, std::string_view listed) {
  return std::lower_bound(
      l.listedOrder.begin(), l.listedOrder.end(), listed,
      [&](std::uint32_t i, std::string_view name) { return l.entries[i].listed < name; });
}

// The present entry whose name on disk is real, if any.
std::optional<std::size_t> entryNamed(const DirectoryListing& l, std::string_view real) {
  auto at =
      std::lower_bound(l.order.begin(), l.order.end(), real,
                       [&](std::uint32_t i, std::string_view r) { return l.entries[i].real < r; });
  if (at == l.order.end() || l.entries[*at].real != real) return std::nullopt;
  return *at;
}

// A file that is now in the directory under real joins the listing. False
// when that could change how another file is listed.
bool addEntry(DirectoryListing& l, int dirFd, const std::string& real) {
  struct stat st {};
  // Gone again: the event of its removal is still to come.
  if (::fstatat(dirFd, real.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return true;
  const std::optional<std::size_t> present = entryNamed(l, real);
  if (S_ISLNK(st.st_mode)) return false;  // followed on a whole reading
  if (!S_ISREG(st.st_mode)) return !present;
  if (present) return true;
  // A name of its own in upper case that nothing is listed under: no alias
  // was given it, so none moves.
  const std::string listed = upperCaseName(real);
  if (!fitsShortForm(real) || l.byListedName.count(listed) != 0) return false;
  const auto index = static_cast<std::uint32_t>(l.entries.size());
  l.entries.push_back({real, listed});
  l.byListedName.emplace(listed, index);
  auto at = std::lower_bound(
      l.order.begin(), l.order.end(), real,
      [&](std::uint32_t i, const std::string& r) { return l.entries[i].real < r; });
  l.order.insert(at, index);
  l.listedOrder.insert(listedPlace(l, listed), index);
  return true;
}

// The file of that name left the directory. False when another file may
// now be listed otherwise.
bool removeEntry(DirectoryListing& l, const std::string& real) {
  const std::optional<std::size_t> index = entryNamed(l, real);
  if (!index) {
    return std::none_of(l.followed.begin(), l.followed.end(),
                        [&](const auto& f) { return f.first == real; });
  }
  DirectoryListing::Entry& e = l.entries[*index];
  // Only a name that was its own listed name and that no other file's name
  // on disk shares; a name with "~" may have kept an alias from its number.
  if (e.listed != upperCaseName(real) || hasTilde(real) || l.byUpperName.count(e.listed) != 0)
    return false;
  l.byListedName.erase(e.listed);
  l.order.erase(std::find(l.order.begin(), l.order.end(), static_cast<std::uint32_t>(*index)));
  l.listedOrder.erase(listedPlace(l, e.listed));
  e = {};
  return true;
}

// Gives each of the names on disk, sorted, the name it is listed under.
void assignListedNames(DirectoryListing& l, std::vector<std::string> names) {
  l.entries.clear();
  l.byListedName.clear();
  l.byUpperName.clear();
  // Names that fit the short form keep them, the first of several that
  // differ only in case included; everything else gets an alias that no
  // listed name uses.
  l.entries.resize(names.size());
  l.order.resize(names.size());
  l.byListedName.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    l.order[i] = static_cast<std::uint32_t>(i);
    if (fitsShortForm(names[i]) && l.byListedName.emplace(upperCaseName(names[i]), i).second)
      l.entries[i].listed = upperCaseName(names[i]);
  }
  std::unordered_map<std::string, int> lastNumber;
  for (std::size_t i = 0; i < names.size(); ++i) {
    DirectoryListing::Entry& e = l.entries[i];
    if (e.listed.empty()) {
      int& n = lastNumber[aliasFor(names[i], 1)];
      do {
        e.listed = aliasFor(names[i], ++n);
      } while (!l.byListedName.emplace(e.listed, i).second);
      // Found by its own name too, unless a listed name comes first.
      l.byUpperName.emplace(upperCaseName(names[i]), i);
    }
    e.real = std::move(names[i]);
  }
  // The entries listed under their own names are in order already (their
  // names on disk are); the others, names in small letters and aliases,
  // are sorted and merged in.
  std::vector<std::uint32_t> own, renamed;
  for (std::uint32_t i = 0; i < l.entries.size(); ++i)
    (l.entries[i].listed == l.entries[i].real ? own : renamed).push_back(i);
  auto listed = [&](std::uint32_t i) -> const std::string& { return l.entries[i].listed; };
  std::vector<std::uint32_t> sorted = sortedIndexes(
      renamed.size(), [&](std::size_t i) -> const std::string& { return listed(renamed[i]); });
  for (std::uint32_t& i : sorted) i = renamed[i];
  l.listedOrder.resize(l.entries.size());
  std::merge(own.begin(), own.end(), sorted.begin(), sorted.end(), l.listedOrder.begin(),
             [&](std::uint32_t a, std::uint32_t b) { return listed(a) < listed(b); });
}

// A temporary file made or removed: the listing keeps their names apart.
bool takeTemporary(DirectoryListing& l, const DirectoryListing::Change& c) {
  if (!isTemporary(c.name)) return false;
  auto at = std::find(l.temporaries.begin(), l.temporaries.end(), c.name);
  if (c.added && at == l.temporaries.end()) l.temporaries.push_back(c.name);
  if (!c.added && at != l.temporaries.end()) l.temporaries.erase(at);
  return true;
}

// A change that moves no alias, applied to the listing as it is. False when
// it could move one: nothing is changed then.
bool applyInPlace(DirectoryListing& l, int dirFd, const DirectoryListing::Change& c) {
  return c.added ? addEntry(l, dirFd, c.name) : removeEntry(l, c.name);
}

// A change applied to the sorted names on disk of the listing's plain files,
// from which the listing is then made again.
void applyToNames(DirectoryListing& l, std::vector<std::string>& names, int dirFd,
                  const DirectoryListing::Change& c) {
  auto at = std::lower_bound(names.begin(), names.end(), c.name);
  const bool present = at != names.end() && *at == c.name;
  auto followed = std::find_if(l.followed.begin(), l.followed.end(),
                               [&](const auto& f) { return f.first == c.name; });
  bool plain = false;
  struct stat st {};
  // Gone again when it is looked at, for a file made: the event of its
  // removal is still to come, and takes it out of the listing if it is in.
  if (c.added && ::fstatat(dirFd, c.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    plain = S_ISREG(st.st_mode);
    if (S_ISLNK(st.st_mode)) {
      plain = isPlainFile(dirFd, c.name.c_str());
      if (followed == l.followed.end()) {
        l.followed.emplace_back(c.name, plain);
      } else {
        followed->second = plain;
      }
    }
  } else if (!c.added && followed != l.followed.end()) {
    l.followed.erase(followed);
  }
  if (c.added && plain && !present) names.insert(at, c.name);
  if ((!c.added || !plain) && present) names.erase(at);
}

// Keeps the names held by entries that are not plain files (directories,
// FIFOs, links to neither): a change to one made or removed.
void noteOther(DirectoryListing& l, int dirFd, const DirectoryListing::Change& c) {
  bool other = c.added && c.directory;
  struct stat st {};
  if (c.added && !c.directory) {
    // Gone again: its removal event comes.
    if (::fstatat(dirFd, c.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    other = S_ISLNK(st.st_mode) ? !isPlainFile(dirFd, c.name.c_str()) : !S_ISREG(st.st_mode);
  }
  const std::string key = upperCaseName(c.name);
  if (other) {
    l.others[key].insert(c.name);
  } else if (auto at = l.others.find(key); at != l.others.end()) {
    at->second.erase(c.name);
    if (at->second.empty()) l.others.erase(at);
  }
}

// Applies every change the watch saw since the last time: in place while no
// alias moves, and from the first change that may move one by making the
// listing again from its names on disk, so that no change is ever left out.
// False when changes were lost and the listing must be read again.
bool applyChanges(DirectoryListing& l, int dirFd) {
  std::vector<DirectoryListing::Change> changes;
  if (!DirectoryWatcher::instance().takeChanges(l, changes)) return false;
  l.changesTaken += changes.size();
  if (l.temporariesOnly) {
    for (const DirectoryListing::Change& c : changes) takeTemporary(l, c);
    return true;
  }
  std::optional<std::vector<std::string>> names;
  for (const DirectoryListing::Change& c : changes) {
    if (takeTemporary(l, c)) continue;
    // Names the listing never shows.
    if (!listable(c.name)) continue;
    noteOther(l, dirFd, c);
    if (c.directory) continue;
    if (!names && applyInPlace(l, dirFd, c)) continue;
    if (!names) {
      names.emplace();
      names->reserve(l.order.size() + 1);
      for (std::uint32_t i : l.order) names->push_back(l.entries[i].real);
    }
    applyToNames(l, *names, dirFd, c);
  }
  if (names) assignListedNames(l, std::move(*names));
  return true;
}

}  // namespace

bool DirectoryStamp::operator==(const DirectoryStamp& o) const {
  return device == o.device && inode == o.inode && size == o.size &&
         sameTime(modified, o.modified) && sameTime(changed, o.changed);
}

DirectoryListing::~DirectoryListing() { DirectoryWatcher::instance().forget(*this); }

bool isPlainFile(int dirFd, const char* name, struct stat* st) {
  struct stat own {};
  if (st == nullptr) st = &own;
  return ::fstatat(dirFd, name, st, 0) == 0 && S_ISREG(st->st_mode);
}

namespace {

// Calls take(entry) for every entry of the directory dirFd has open.
template <class Take>
void eachEntry(int dirFd, Take take) {
  int readFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (DIR* dir = readFd >= 0 ? ::fdopendir(readFd) : nullptr) {
    while (dirent* e = ::readdir(dir)) take(*e);
    ::closedir(dir);
  } else if (readFd >= 0) {
    ::close(readFd);
  }
}

std::shared_ptr<DirectoryListing> readListingOnce(const std::string& path, int dirFd) {
  auto out = std::make_shared<DirectoryListing>();
  // Watched from before the reading, so that no change is missed.
  DirectoryWatcher::instance().watch(*out, path, dirFd);
  timespec startedAt{};
  ::clock_gettime(CLOCK_REALTIME, &startedAt);
  std::optional<DirectoryStamp> before = stampOf(dirFd);
  std::vector<std::string> names;
  eachEntry(dirFd, [&](const dirent& e) {
    if (isTemporary(e.d_name)) out->temporaries.emplace_back(e.d_name);
    if (!listable(e.d_name)) return;
    bool plain = e.d_type == DT_REG;
    if (e.d_type == DT_LNK || e.d_type == DT_UNKNOWN) {
      plain = isPlainFile(dirFd, e.d_name);
      out->followed.emplace_back(e.d_name, plain);
    }
    if (plain) {
      names.emplace_back(e.d_name);
    } else {
      out->others[upperCaseName(e.d_name)].insert(e.d_name);
    }
  });
  sortNames(names);
  std::optional<DirectoryStamp> after = stampOf(dirFd);
  if (after) out->stamp = *after;
  if (out->watch < 0 && before && after && *before == *after) {
    double newest = std::max(seconds(after->modified), seconds(after->changed));
    out->reusable = seconds(startedAt) - newest > settleSeconds(*after);
  }
  assignListedNames(*out, std::move(names));

  // What changed while the directory was read: the changes check the
  // directory as it is now, so a file the reading saw already is not added
  // twice, and one it missed is.
  if (out->watch >= 0) out->reusable = applyChanges(*out, dirFd);
  return out;
}

}  // namespace

std::shared_ptr<DirectoryListing> readTemporaries(const std::string& path, int dirFd) {
  auto out = std::make_shared<DirectoryListing>();
  out->temporariesOnly = true;
  DirectoryWatcher::instance().watch(*out, path, dirFd);
  eachEntry(dirFd, [&](const dirent& e) {
    if (isTemporary(e.d_name)) out->temporaries.emplace_back(e.d_name);
  });
  if (std::optional<DirectoryStamp> now = stampOf(dirFd)) out->stamp = *now;
  // Without a watch nothing would tell of a temporary made since.
  out->reusable = out->watch >= 0 && applyChanges(*out, dirFd);
  return out;
}

std::size_t spellingCount(std::string_view name) {
  const auto letters = std::count_if(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
  return std::size_t{1} << letters;
}

Spellings lookUpSpellings(int dirFd, const std::string& upperName) {
  std::vector<std::size_t> letters;
  for (std::size_t i = 0; i < upperName.size(); ++i) {
    if (upperName[i] >= 'A' && upperName[i] <= 'Z') letters.push_back(i);
  }
  Spellings out;
  std::string spelling = upperName;
  // Spelling m has the letter i places from the last one in small letters
  // when bit i of m is set: counting m up goes through the spellings in
  // byte order, as capitals sort before small letters.
  const std::size_t count = std::size_t{1} << letters.size();
  for (std::size_t m = 0; m < count; ++m) {
    for (std::size_t i = 0; i < letters.size(); ++i) {
      const char capital = upperName[letters[letters.size() - 1 - i]];
      spelling[letters[letters.size() - 1 - i]] =
          (m >> i & 1) != 0 ? static_cast<char>(capital - 'A' + 'a') : capital;
    }
    struct stat st {};
    if (::fstatat(dirFd, spelling.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const bool plain =
        S_ISREG(st.st_mode) || (S_ISLNK(st.st_mode) && isPlainFile(dirFd, spelling.c_str(), &st));
    if (plain) {
      out.plain = spelling;
      out.status = st;
      return out;
    }
    out.other = true;
  }
  return out;
}

std::shared_ptr<DirectoryListing> readListing(const std::string& path, int dirFd) {
  // Changes lost while it was read (the system's queue overflowed) make it
  // read again; a directory that keeps overflowing the queue is listed as
  // last read and read again at its next use.
  std::shared_ptr<DirectoryListing> out = readListingOnce(path, dirFd);
  for (int again = 0; again < 3 && out->watch >= 0 && !out->reusable; ++again)
    out = readListingOnce(path, dirFd);
  return out;
}

// Brings a kept listing up to date; false when it must be read again.
bool bringUpToDate(DirectoryListing& l, int dirFd) {
  if (!l.reusable) return false;
  std::optional<DirectoryStamp> now = stampOf(dirFd);
  if (!now) return false;
  if (l.watch >= 0) {
    // The same directory, its changes applied.
    if (now->device != l.stamp.device || now->inode != l.stamp.inode || !applyChanges(l, dirFd))
      return false;
  } else if (!(*now == l.stamp)) {
    return false;
  }
  for (const auto& [name, plain] : l.followed) {
    if (isPlainFile(dirFd, name.c_str()) != plain) return false;
  }
  return true;
}

// The size as listed: a length beyond what a 32-bit count holds shows as
// the largest one.
std::int32_t listedSize(const struct stat& st) {
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(st.st_size, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace platform
