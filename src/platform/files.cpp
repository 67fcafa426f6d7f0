#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

// The browser page's file system has no watches: there every listing is
// kept by the directory's times alone.
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/inotify.h>
#define ZORBIT_WATCH_DIRECTORIES 1
#else
#define ZORBIT_WATCH_DIRECTORIES 0
#endif

// Where there are threads, start-up can read the listing in one.
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define ZORBIT_THREADS 1
#else
#define ZORBIT_THREADS 0
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <unordered_map>

namespace platform {
namespace {

// Names are compared the way DOS compares them: ASCII letters without regard
// to case, every other byte as it is.
char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper(std::string s) {
  for (char& c : s) c = upperCase(c);
  return s;
}

// Characters a DOS file name may hold besides letters and digits.
bool shortNameCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

using Eleven = std::array<char, 11>;

// The eleven blank-padded characters of a name or pattern, as a directory
// entry holds them; "*" becomes "?" up to the end of its part.
Eleven elevenCharacters(std::string_view text) {
  Eleven out;
  out.fill(' ');
  std::size_t dot = text.find('.');
  auto fill = [&](std::string_view part, std::size_t at, std::size_t width) {
    for (std::size_t i = 0; i < width && i < part.size(); ++i) {
      if (part[i] == '*') {
        for (std::size_t j = i; j < width; ++j) out[at + j] = '?';
        return;
      }
      out[at + i] = upperCase(part[i]);
    }
  };
  fill(text.substr(0, dot), 0, 8);
  if (dot != std::string_view::npos) fill(text.substr(dot + 1), 8, 3);
  return out;
}

bool elevenMatch(const Eleven& pattern, const Eleven& name) {
  for (int i = 0; i < 11; ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

bool validPlainName(const std::string& name) {
  return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos &&
         name != "." && name != "..";
}

bool hasWildcard(const std::string& pattern) {
  return pattern.find_first_of("*?") != std::string::npos;
}

// A name the listing shows at all: hidden names (our temporaries among them)
// never, and a name that does not fit the short form only when its extension
// could be cut to three letters without showing it as something else.
bool listable(std::string_view real) {
  if (real.empty() || real[0] == '.') return false;
  if (fitsShortForm(real)) return true;
  std::size_t dot = real.rfind('.');
  return dot == std::string_view::npos || real.size() - dot - 1 <= 3;
}

// A short alias for a name that does not fit the 8.3 form: up to six of its
// letters and digits, "~n", its extension; the base is cut further when n
// needs more digits, so the alias always fits eight characters.
std::string aliasFor(const std::string& real, int n) {
  std::size_t dot = real.rfind('.');
  std::string ext, base;
  if (dot != std::string::npos) {
    for (char c : real.substr(dot + 1)) {
      if (shortNameCharacter(c)) ext += c;
    }
  }
  for (char c : real.substr(0, dot)) {
    if (shortNameCharacter(c) && c != '~') base += c;
  }
  if (base.empty()) base = "FILE";
  std::string number = "~" + std::to_string(n);
  base = upper(base.substr(0, 8 - std::min<std::size_t>(number.size(), 7)));
  return base + number + (ext.empty() ? "" : "." + upper(ext));
}

bool sameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

// What the directory's own status says about its entries: any entry made,
// removed or renamed changes its modification and change times.
struct DirectoryStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{}, changed{};

  bool operator==(const DirectoryStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           sameTime(modified, o.modified) && sameTime(changed, o.changed);
  }
};

// The directory's plain files with the names they are listed under, in the
// order of their names on disk so that aliases are numbered the same way each
// time. Reading it takes no status of a file whose type the directory entry
// already gives.
//
// Where the system can watch a directory, the listing has it watched from
// before it is read (DirectoryWatcher below), and every change since (a file made, removed or
// renamed, by this process or another) is applied to it when it is next used: a name that takes its
// own upper-case form, no other file sharing it, is added or removed in place; a change that could
// move another name's alias makes the listing read again. Elsewhere it is kept while the
// directory's times show no change.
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
  std::unordered_map<std::string, std::size_t> byListedName;
  // For the entries listed under an alias: the first, in order, whose name on
  // disk is the key in upper case (any other entry is listed under that key).
  std::unordered_map<std::string, std::size_t> byUpperName;
  // Names whose type was learnt by following them (links, and every entry of
  // a file system that does not tell types): a link's target can change
  // without the directory changing, so these are looked at again on reuse.
  std::vector<std::pair<std::string, bool>> followed;
  // The temporary files of saves, which are never listed.
  std::vector<std::string> temporaries;
  DirectoryStamp stamp;
  // The system's number for the watch of the directory, or -1 when there is
  // none.
  int watch = -1;
  // What the watch saw since the listing last took it in; a lost change
  // makes the listing read again.
  struct Change {
    std::uint32_t mask;
    std::string name;
  };
  std::vector<Change> changes;
  bool changesLost = false;
  // False when the listing cannot be kept: without a watch, when the
  // directory changed while it was read, or so shortly before that a later
  // change could carry the same times.
  bool reusable = false;
};

namespace {

std::optional<DirectoryStamp> stampOf(int dirFd) {
  struct stat st {};
  if (::fstat(dirFd, &st) != 0) return std::nullopt;
  return DirectoryStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

double seconds(const timespec& t) { return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9; }

// Whether a plain file (or a link to one) of that name is in the directory.
bool isPlainFile(int dirFd, const char* name, struct stat* st = nullptr) {
  struct stat own {};
  if (st == nullptr) st = &own;
  return ::fstatat(dirFd, name, st, 0) == 0 && S_ISREG(st->st_mode);
}

// How long after its last change a directory's times are sure to tell the
// next change apart: file systems stamp changes from a clock that moves in
// ticks of a few milliseconds, and those keeping whole seconds (nanoseconds
// all zero) in steps of up to two seconds.
double settleSeconds(const DirectoryStamp& s) {
  bool wholeSeconds = s.modified.tv_nsec == 0 && s.changed.tv_nsec == 0;
  return wholeSeconds ? 3.0 : 0.05;
}

// Sorts names byte by byte, as std::sort would, but compares the first eight
// bytes of two names as one number and the rest only when those are equal.
void sortNames(std::vector<std::string>& names) {
  struct Key {
    std::uint64_t prefix;
    std::uint32_t index;
  };
  std::vector<Key> keys(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::uint64_t prefix = 0;
    for (std::size_t b = 0; b < 8; ++b) {
      prefix = prefix << 8 | (b < names[i].size() ? static_cast<unsigned char>(names[i][b]) : 0);
    }
    keys[i] = {prefix, static_cast<std::uint32_t>(i)};
  }
  std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return names[a.index] < names[b.index];
  });
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  for (const Key& k : keys) sorted.push_back(std::move(names[k.index]));
  names = std::move(sorted);
}

constexpr std::string_view temporaryPrefix = ".zorbit-save-";

bool isTemporary(std::string_view name) {
  return name.substr(0, temporaryPrefix.size()) == temporaryPrefix;
}

// The present entry whose name on disk is real, if any.
std::optional<std::size_t> entryNamed(const DirectoryListing& l, std::string_view real) {
  auto at =
      std::lower_bound(l.order.begin(), l.order.end(), real,
                       [&](std::uint32_t i, std::string_view r) { return l.entries[i].real < r; });
  if (at == l.order.end() || l.entries[*at].real != real) return std::nullopt;
  return *at;
}

bool hasTilde(std::string_view name) { return name.find('~') != std::string_view::npos; }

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
  const std::string listed = upper(real);
  if (!fitsShortForm(real) || l.byListedName.count(listed) != 0) return false;
  const auto index = static_cast<std::uint32_t>(l.entries.size());
  l.entries.push_back({real, listed});
  l.byListedName.emplace(listed, index);
  auto at = std::lower_bound(
      l.order.begin(), l.order.end(), real,
      [&](std::uint32_t i, const std::string& r) { return l.entries[i].real < r; });
  l.order.insert(at, index);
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
  if (e.listed != upper(real) || hasTilde(real) || l.byUpperName.count(e.listed) != 0) return false;
  l.byListedName.erase(e.listed);
  l.order.erase(std::find(l.order.begin(), l.order.end(), static_cast<std::uint32_t>(*index)));
  e = {};
  return true;
}

bool applyChange(DirectoryListing& l, int dirFd, std::uint32_t mask, const std::string& name) {
#if !ZORBIT_WATCH_DIRECTORIES
  (void)l, (void)dirFd, (void)mask, (void)name;
  return false;
#else
  constexpr std::uint32_t lost =
      IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;
  if ((mask & lost) != 0 || name.empty()) return false;
  const bool added = (mask & (IN_CREATE | IN_MOVED_TO)) != 0;
  if (isTemporary(name)) {
    auto at = std::find(l.temporaries.begin(), l.temporaries.end(), name);
    if (added && at == l.temporaries.end()) l.temporaries.push_back(name);
    if (!added && at != l.temporaries.end()) l.temporaries.erase(at);
    return true;
  }
  // Directories and names the listing never shows.
  if ((mask & IN_ISDIR) != 0 || !listable(name)) return true;
  return added ? addEntry(l, dirFd, name) : removeEntry(l, name);
#endif
}

// The system's watches of directories, one for the whole process: closing
// the system's watching costs a wait of several milliseconds, so it stays
// open. Each directory is watched once, for as long as any listing of it
// lives, and every change seen goes to each of its listings.
class DirectoryWatcher {
 public:
  static DirectoryWatcher& instance() {
    static DirectoryWatcher* watcher = new DirectoryWatcher;  // never closed
    return *watcher;
  }

  // Starts watching for l the directory at path, which dirFd has open.
  void watch(DirectoryListing& l, const std::string& path, int dirFd) {
#if ZORBIT_WATCH_DIRECTORIES
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return;
    constexpr std::uint32_t changes = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                      IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    const int wd = ::inotify_add_watch(fd_, path.c_str(), changes);
    if (wd < 0) return;
    std::vector<DirectoryListing*>& listings = listings_[wd];
    listings.push_back(&l);
    l.watch = wd;
    // The path must still name the directory that is open.
    struct stat watched {
    }, open{};
    if (::stat(path.c_str(), &watched) != 0 || ::fstat(dirFd, &open) != 0 ||
        watched.st_dev != open.st_dev || watched.st_ino != open.st_ino) {
      forgetLocked(l);
    }
#else
    (void)l, (void)path, (void)dirFd;
#endif
  }

  void forget(DirectoryListing& l) {
    std::lock_guard lock(mutex_);
    forgetLocked(l);
  }

  // Moves the changes seen for l since the last call into changes; false
  // when some were lost. The watch's changes reach every listing under
  // the lock, as a listing may be read in another thread meanwhile.
  bool takeChanges(DirectoryListing& l, std::vector<DirectoryListing::Change>& changes) {
    std::lock_guard lock(mutex_);
#if ZORBIT_WATCH_DIRECTORIES
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      // The system writes whole events, each aligned for the next.
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        deliver(*event);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
#endif
    changes.swap(l.changes);
    return !l.changesLost;
  }

 private:
#if ZORBIT_WATCH_DIRECTORIES
  DirectoryWatcher() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

  void deliver(const inotify_event& event) {
    if ((event.mask & IN_Q_OVERFLOW) != 0) {
      for (auto& [wd, listings] : listings_) {
        for (DirectoryListing* l : listings) l->changesLost = true;
      }
      return;
    }
    auto at = listings_.find(event.wd);
    if (at == listings_.end()) return;  // a watch ended already
    for (DirectoryListing* l : at->second) {
      // A listing not used for a long time reads the directory again
      // rather than keep every change.
      if (l->changes.size() >= 8192) l->changesLost = true;
      if (l->changesLost) {
        l->changes.clear();
        continue;
      }
      l->changes.push_back({event.mask, event.len > 0 ? std::string(event.name) : std::string()});
    }
  }
#else
  DirectoryWatcher() : fd_(-1) {}
#endif

  void forgetLocked(DirectoryListing& l) {
    if (l.watch < 0) return;
    auto at = listings_.find(l.watch);
    if (at != listings_.end()) {
      std::erase(at->second, &l);
      if (at->second.empty()) {
#if ZORBIT_WATCH_DIRECTORIES
        ::inotify_rm_watch(fd_, l.watch);
#endif
        listings_.erase(at);
      }
    }
    l.watch = -1;
  }

  std::mutex mutex_;
  const int fd_;
  std::unordered_map<int, std::vector<DirectoryListing*>> listings_;
};

// Applies every change the watch saw since the last time. False when the
// listing must be read again.
bool applyChanges(DirectoryListing& l, int dirFd) {
  std::vector<DirectoryListing::Change> changes;
  if (!DirectoryWatcher::instance().takeChanges(l, changes)) return false;
  for (const DirectoryListing::Change& c : changes) {
    if (!applyChange(l, dirFd, c.mask, c.name)) return false;
  }
  return true;
}

std::shared_ptr<DirectoryListing> readListing(const std::string& path, int dirFd) {
  auto out = std::make_shared<DirectoryListing>();
  // Watched from before the reading, so that no change is missed.
  DirectoryWatcher::instance().watch(*out, path, dirFd);
  timespec startedAt{};
  ::clock_gettime(CLOCK_REALTIME, &startedAt);
  std::optional<DirectoryStamp> before = stampOf(dirFd);
  int readFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::vector<std::string> names;
  if (DIR* dir = readFd >= 0 ? ::fdopendir(readFd) : nullptr) {
    while (dirent* e = ::readdir(dir)) {
      if (isTemporary(e->d_name)) out->temporaries.emplace_back(e->d_name);
      if (!listable(e->d_name)) continue;
      if (e->d_type == DT_REG) {
        names.emplace_back(e->d_name);
      } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
        bool plain = isPlainFile(dirFd, e->d_name);
        out->followed.emplace_back(e->d_name, plain);
        if (plain) names.emplace_back(e->d_name);
      }
    }
    ::closedir(dir);
  } else if (readFd >= 0) {
    ::close(readFd);
  }
  sortNames(names);
  std::optional<DirectoryStamp> after = stampOf(dirFd);
  if (after) out->stamp = *after;
  if (out->watch < 0 && before && after && *before == *after) {
    double newest = std::max(seconds(after->modified), seconds(after->changed));
    out->reusable = seconds(startedAt) - newest > settleSeconds(*after);
  }

  // Names that fit the short form keep them, the first of several that
  // differ only in case included; everything else gets an alias that no
  // listed name uses.
  out->entries.resize(names.size());
  out->order.resize(names.size());
  out->byListedName.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    out->order[i] = static_cast<std::uint32_t>(i);
    if (fitsShortForm(names[i]) && out->byListedName.emplace(upper(names[i]), i).second)
      out->entries[i].listed = upper(names[i]);
  }
  std::unordered_map<std::string, int> lastNumber;
  for (std::size_t i = 0; i < names.size(); ++i) {
    DirectoryListing::Entry& e = out->entries[i];
    if (e.listed.empty()) {
      int& n = lastNumber[aliasFor(names[i], 1)];
      do {
        e.listed = aliasFor(names[i], ++n);
      } while (!out->byListedName.emplace(e.listed, i).second);
      // Found by its own name too, unless a listed name comes first.
      out->byUpperName.emplace(upper(names[i]), i);
    }
    e.real = std::move(names[i]);
  }
  // What changed while the directory was read: the changes check the
  // directory as it is now, so a file the reading saw already is not added
  // twice, and one it missed is.
  if (out->watch >= 0) out->reusable = applyChanges(*out, dirFd);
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

// The failure an errno stands for.
WriteFailure failureOf(int error) {
  switch (error) {
    case EROFS:
      return WriteFailure::readOnly;
    case EACCES:
    case EPERM:
      return WriteFailure::permissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return WriteFailure::diskFull;
    case EISDIR:
    case ENOTDIR:
      return WriteFailure::notAFile;
    default:
      return WriteFailure::other;
  }
}

}  // namespace

bool processHasEnded(long pid) {
  // ESRCH only: a process of another user answers EPERM, and runs.
  return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

namespace {

// The process id a temporary file's name carries, or 0 for any other name.
pid_t temporaryOwner(std::string_view name) {
  if (!isTemporary(name)) return 0;
  name.remove_prefix(temporaryPrefix.size());
  pid_t pid = 0;
  std::size_t i = 0;
  for (; i < name.size() && i < 9 && std::isdigit(static_cast<unsigned char>(name[i])); ++i) {
    pid = pid * 10 + (name[i] - '0');
  }
  return i > 0 && i < name.size() && name[i] == '-' ? pid : 0;
}

// Removes the temporary file of a save whose process no longer runs.
void removeIfStale(int dirFd, const char* name) {
  const pid_t owner = temporaryOwner(name);
  if (owner <= 0 || owner == ::getpid()) return;
  if (processHasEnded(owner)) ::unlinkat(dirFd, name, 0);
}

#if ZORBIT_THREADS
// Start-up's reading in a thread of its own: the listing first, as its
// temporaries are the ones to look at and their removal reaches it as
// changes to the directory; then the ended saves' temporaries removed.
std::shared_ptr<DirectoryListing> readAhead(const std::string& directory) {
  // Signals stay with the main thread, whose waits they end.
  sigset_t all;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
  std::shared_ptr<DirectoryListing> l;
  int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return l;
  l = readListing(directory, dirFd);
  for (const std::string& t : l->temporaries) removeIfStale(dirFd, t.c_str());
  ::close(dirFd);
  return l;
}
#endif

bool writeAll(int fd, std::span<const std::uint8_t> data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool wildcardMatch(const std::string& pattern, const std::string& name) {
  return elevenMatch(elevenCharacters(pattern), elevenCharacters(name));
}

bool fitsShortForm(std::string_view name) {
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  return std::all_of(base.begin(), base.end(), shortNameCharacter) &&
         std::all_of(ext.begin(), ext.end(), shortNameCharacter);
}

DirectoryListing::~DirectoryListing() { DirectoryWatcher::instance().forget(*this); }

Files::Files(std::string directory, ReadAhead readAhead)
    : directory_(std::move(directory)), readAhead_(readAhead) {}

std::shared_ptr<const DirectoryListing> Files::listing(int dirFd) const {
  if (readingAhead_.valid()) {
    listing_ = readingAhead_.get();
    readingAhead_ = {};
  }
  if (!listing_ || !bringUpToDate(*listing_, dirFd)) listing_ = readListing(directory_, dirFd);
  return listing_;
}

std::optional<std::pair<std::string, DirEntry>> Files::lookUp(const std::string& name) const {
  if (!validPlainName(name)) return std::nullopt;
  const std::string wanted = upper(name);
  // A short name in upper case is the first of its spellings on disk
  // (upper-case letters sort before lower-case ones), so when a file has
  // exactly that name it is the one the listing would give it.
  struct stat st {};
  if (fitsShortForm(wanted) && isPlainFile(AT_FDCWD, (directory_ + "/" + wanted).c_str(), &st))
    return std::pair{wanted, DirEntry{wanted, listedSize(st)}};

  int dirFd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return std::nullopt;
  std::shared_ptr<const DirectoryListing> l = listing(dirFd);
  // Its listed name first, then its name on disk in any case.
  std::optional<std::size_t> index;
  if (auto at = l->byListedName.find(wanted); at != l->byListedName.end()) {
    index = at->second;
  } else if (auto real = l->byUpperName.find(wanted); real != l->byUpperName.end()) {
    index = real->second;
  }
  std::optional<std::pair<std::string, DirEntry>> out;
  if (index) {
    const DirectoryListing::Entry& e = l->entries[*index];
    if (isPlainFile(dirFd, e.real.c_str(), &st))
      out = std::pair{e.real, DirEntry{e.listed, listedSize(st)}};
  }
  ::close(dirFd);
  return out;
}

template <class Take>
void Files::eachMatch(const std::string& pattern, Take take) const {
  int dirFd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  const Eleven wanted = elevenCharacters(pattern);
  std::shared_ptr<const DirectoryListing> l = listing(dirFd);
  for (std::uint32_t i : l->order) {
    const DirectoryListing::Entry& e = l->entries[i];
    if (elevenMatch(wanted, elevenCharacters(e.listed))) take(dirFd, e);
  }
  ::close(dirFd);
}

std::vector<std::string> Files::names(const std::string& pattern) const {
  std::vector<std::string> out;
  if (!hasWildcard(pattern)) {
    if (auto found = lookUp(pattern)) out.push_back(found->second.name);
    return out;
  }
  eachMatch(pattern, [&](int, const DirectoryListing::Entry& e) { out.push_back(e.listed); });
  return out;
}

std::vector<DirEntry> Files::find(const std::string& pattern) const {
  std::vector<DirEntry> out;
  if (!hasWildcard(pattern)) {
    if (auto found = lookUp(pattern)) out.push_back(found->second);
    return out;
  }
  eachMatch(pattern, [&](int dirFd, const DirectoryListing::Entry& e) {
    struct stat st {};
    if (isPlainFile(dirFd, e.real.c_str(), &st)) out.push_back({e.listed, listedSize(st)});
  });
  return out;
}

bool Files::exists(const std::string& pattern) const {
  if (!hasWildcard(pattern)) return lookUp(pattern).has_value();
  return !names(pattern).empty();
}

std::optional<std::string> Files::resolve(const std::string& name) const {
  if (hasWildcard(name)) return std::nullopt;
  if (auto found = lookUp(name)) return found->first;
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> Files::read(const std::string& name,
                                                     std::size_t maxBytes) const {
  std::optional<std::string> real = resolve(name);
  if (!real) return std::nullopt;
  int fd = ::open((directory_ + "/" + *real).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::vector<std::uint8_t> data;
  std::uint8_t chunk[65536];
  while (data.size() < maxBytes) {
    ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, maxBytes - data.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    data.insert(data.end(), chunk, chunk + n);
  }
  ::close(fd);
  return data;
}

bool Files::stepFails(FileStep step) {
  if (!faults.step || *faults.step != step) return false;
  return ++faults.seen == faults.failAt;
}

bool Files::fail(WriteFailure why) {
  lastFailure_ = why;
  return false;
}

bool Files::write(const std::string& name, std::span<const std::uint8_t> data) {
  lastFailure_ = WriteFailure::none;
  if (!validPlainName(name) || hasWildcard(name)) return fail(WriteFailure::badName);
  // The temporaries the listing knows of: the directory is not read again
  // for them.
  if (int dirFd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
    const std::vector<std::string> temporaries = listing(dirFd)->temporaries;
    for (const std::string& t : temporaries) removeIfStale(dirFd, t.c_str());
    ::close(dirFd);
  }
  // An existing file keeps its own spelling on disk, and its permissions.
  std::optional<std::string> existing = resolve(name);
  std::string target = directory_ + "/" + existing.value_or(name);
  mode_t mode = 0644;
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode)) return fail(WriteFailure::notAFile);
    // Permission bits that let nobody write mean read-only, for root too,
    // whom they do not stop.
    if ((old.st_mode & 0222) == 0) return fail(WriteFailure::readOnly);
    if (::access(target.c_str(), W_OK) != 0) return fail(failureOf(errno));
    mode = old.st_mode & 07777;
  }
  std::string temp =
      directory_ + "/" + std::string(temporaryPrefix) + std::to_string(::getpid()) + "-XXXXXX";

  if (stepFails(FileStep::create)) return fail(WriteFailure::other);
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return fail(failureOf(errno));
  auto abandon = [&](WriteFailure why) {
    ::close(fd);
    ::unlink(temp.c_str());
    return fail(why);
  };
  ::fchmod(fd, mode);
  if (stepFails(FileStep::write)) return abandon(WriteFailure::other);
  if (!writeAll(fd, data)) return abandon(failureOf(errno));
  if (stepFails(FileStep::fsync)) return abandon(WriteFailure::other);
  if (::fsync(fd) != 0) return abandon(failureOf(errno));
  if (stepFails(FileStep::close)) return abandon(WriteFailure::other);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return fail(failureOf(error));
  }
  const bool planned = stepFails(FileStep::rename);
  if (planned || ::rename(temp.c_str(), target.c_str()) != 0) {
    const WriteFailure why = planned ? WriteFailure::other : failureOf(errno);
    ::unlink(temp.c_str());
    return fail(why);
  }
  // Make the rename itself durable.
  int dirFd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

void Files::removeStaleTemporaries() const {
  DIR* dir = opendir(directory_.c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) removeIfStale(dirfd(dir), e->d_name);
  closedir(dir);
}

void Files::prepare() {
#if ZORBIT_THREADS
  if (readAhead_ == ReadAhead::inBackground && !listing_ && !readingAhead_.valid()) {
    readingAhead_ = std::async(std::launch::async, readAhead, directory_).share();
    return;
  }
#endif
  removeStaleTemporaries();
}

std::optional<InputFile> Files::open(const std::string& name) const {
  std::optional<std::string> real = resolve(name);
  if (!real) return std::nullopt;
  int fd = ::open((directory_ + "/" + *real).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  return InputFile(fd, static_cast<std::uint64_t>(st.st_size));
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

InputFile::InputFile(InputFile&& other) noexcept : fd_(other.fd_), size_(other.size_) {
  other.fd_ = -1;
}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    size_ = other.size_;
    other.fd_ = -1;
  }
  return *this;
}

std::size_t InputFile::readAt(std::uint64_t offset, std::span<std::uint8_t> into) const {
  std::size_t done = 0;
  while (done < into.size()) {
    ssize_t n =
        ::pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::optional<std::vector<std::uint8_t>> readFileAt(const std::string& path, std::size_t maxBytes,
                                                    std::string& why) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = errno == ENOENT ? "no such file" : std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  std::optional<std::vector<std::uint8_t>> out;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a file";
  } else if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    why = "larger than " + std::to_string(maxBytes) + " bytes";
  } else {
    // Read to the end, which a file that grows meanwhile may move: never
    // beyond maxBytes.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(st.st_size));
    InputFile file(fd, static_cast<std::uint64_t>(st.st_size));
    fd = -1;
    data.resize(file.readAt(0, data));
    std::uint8_t more = 0;
    if (file.readAt(data.size(), std::span(&more, 1)) != 0) {
      why = "changed while it was read";
    } else {
      out = std::move(data);
    }
  }
  if (fd >= 0) ::close(fd);
  return out;
}

const char* describe(WriteFailure failure) {
  switch (failure) {
    case WriteFailure::none:
      return "written";
    case WriteFailure::readOnly:
      return "read-only";
    case WriteFailure::permissionDenied:
      return "permission denied";
    case WriteFailure::diskFull:
      return "disk full";
    case WriteFailure::notAFile:
      return "not a file";
    case WriteFailure::badName:
      return "not a file name";
    case WriteFailure::other:
      break;
  }
  return "write error";
}

}  // namespace platform
