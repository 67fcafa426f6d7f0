#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/directory_listing.h"

namespace platform {

namespace {

// About as many bytes of a directory's entries are read in the time one
// name is looked up (a microsecond or so each way): a directory smaller
// than a name's spellings times this is read rather than looked through.
constexpr off_t directoryBytesPerLookup = 128;

}  // namespace

Files::Files(std::string directory, ReadAhead readAhead)
    : directory_(std::move(directory)), readAhead_(readAhead) {}

std::shared_ptr<const DirectoryListing> Files::listing(int dirFd) const {
  if (readingAhead_.valid()) {
    listing_ = readingAhead_.get();
    readingAhead_ = {};
  }
  if (!listing_ || !bringUpToDate(*listing_, dirFd)) listing_ = readListing(directory_, dirFd);
  temporaries_.reset();  // the listing keeps them from now on
  return listing_;
}

std::vector<std::string> Files::temporaries(int dirFd) const {
  if (!listing_ && !readingAhead_.valid() && temporaries_ && bringUpToDate(*temporaries_, dirFd))
    return temporaries_->temporaries;
  return listing(dirFd)->temporaries;
}

bool Files::looksUpSpellings(int dirFd, const std::string& upperName) const {
  if (listing_ || readingAhead_.valid() || hasTilde(upperName)) return false;
  struct stat st {};
  const std::size_t spellings = spellingsLookedUp_ + spellingCount(upperName);
  if (::fstat(dirFd, &st) != 0 ||
      static_cast<off_t>(spellings) * directoryBytesPerLookup > st.st_size)
    return false;
  spellingsLookedUp_ = spellings;
  return true;
}

Files::Found Files::lookUpName(const std::string& name) const {
  if (!validPlainName(name)) return {};
  const std::string wanted = upperCaseName(name);
  // A short name in upper case is the first of its spellings on disk
  // (upper-case letters sort before lower-case ones), so when a file has
  // exactly that name it is the one the listing would give it.
  struct stat st {};
  if (fitsShortForm(wanted) && isPlainFile(AT_FDCWD, (directory_ + "/" + wanted).c_str(), &st))
    return {std::pair{wanted, DirEntry{wanted, listedSize(st)}}};

  int dirFd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return {};
  Found out;
  if (fitsShortForm(wanted) && !listing_ && !readingAhead_.valid()) {
    // Nothing changed since: the changes taken in before the look count.
    const bool watched = temporaries_ && bringUpToDate(*temporaries_, dirFd);
    const std::uint64_t changes = watched ? temporaries_->changesTaken : 0;
    if (watched && remembered_ && remembered_->upperName == wanted &&
        remembered_->changesTaken == changes) {
      ::close(dirFd);
      return remembered_->found;
    }
    if (looksUpSpellings(dirFd, wanted)) {
      const Spellings s = lookUpSpellings(dirFd, wanted);
      if (s.plain) out.file = std::pair{*s.plain, DirEntry{wanted, listedSize(s.status)}};
      out.other = s.other;
      // Only a name nothing holds: a file's length, or where a link
      // leads, can change with nothing made or removed here.
      if (watched && !s.plain && !s.other) remembered_ = Remembered{wanted, out, changes};
      ::close(dirFd);
      return out;
    }
  }
  std::shared_ptr<const DirectoryListing> l = listing(dirFd);
  // Its listed name first, then its name on disk in any case.
  std::optional<std::size_t> index;
  if (auto at = l->byListedName.find(wanted); at != l->byListedName.end()) {
    index = at->second;
  } else if (auto real = l->byUpperName.find(wanted); real != l->byUpperName.end()) {
    index = real->second;
  }
  if (index) {
    const DirectoryListing::Entry& e = l->entries[*index];
    if (isPlainFile(dirFd, e.real.c_str(), &st))
      out.file = std::pair{e.real, DirEntry{e.listed, listedSize(st)}};
  }
  out.other = l->others.count(wanted) != 0;
  ::close(dirFd);
  return out;
}

std::optional<std::pair<std::string, DirEntry>> Files::lookUp(const std::string& name) const {
  return lookUpName(name).file;
}

template <class Take>
void Files::eachMatch(const std::string& pattern, Take take, bool byListedName) const {
  int dirFd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  const Eleven wanted = elevenCharacters(pattern);
  std::shared_ptr<const DirectoryListing> l = listing(dirFd);
  auto from = l->order.begin(), to = l->order.end();
  if (byListedName) {
    // Every name that matches starts with what the pattern has before its
    // first wildcard or dot: they lie together in the listed order.
    // (At most eight: a name's part before the dot is cut there; a blank
    // matches the padding of a shorter name.)
    const std::string prefix =
        upperCaseName(pattern.substr(0, std::min<std::size_t>(pattern.find_first_of("*?. "), 8)));
    auto listed = [&](std::uint32_t i) -> std::string_view { return l->entries[i].listed; };
    from = std::lower_bound(l->listedOrder.begin(), l->listedOrder.end(), prefix,
                            [&](std::uint32_t i, const std::string& p) { return listed(i) < p; });
    to = std::find_if(from, l->listedOrder.end(), [&](std::uint32_t i) {
      return listed(i).substr(0, prefix.size()) != prefix;
    });
  }
  for (auto at = from; at != to; ++at) {
    const DirectoryListing::Entry& e = l->entries[*at];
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

std::vector<std::string> Files::sortedNames(const std::string& pattern) const {
  if (!hasWildcard(pattern)) return names(pattern);
  std::vector<std::string> out;
  eachMatch(
      pattern, [&](int, const DirectoryListing::Entry& e) { out.push_back(e.listed); }, true);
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

std::vector<std::string> Files::takenNames(const std::string& pattern) const {
  std::vector<std::string> out;
  const Eleven wanted = elevenCharacters(pattern);
  eachMatch(
      pattern, [&](int, const DirectoryListing::Entry& e) { out.push_back(e.listed); }, true);
  int dirFd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return out;
  for (const auto& [name, spellings] : listing(dirFd)->others) {
    if (fitsShortForm(name) && elevenMatch(wanted, elevenCharacters(name))) out.push_back(name);
  }
  ::close(dirFd);
  return out;
}

bool Files::taken(const std::string& name) const {
  if (!validPlainName(name) || hasWildcard(name)) return false;
  const Found found = lookUpName(name);
  return found.file.has_value() || found.other;
}

std::optional<std::string> Files::resolve(const std::string& name) const {
  if (hasWildcard(name)) return std::nullopt;
  if (auto found = lookUp(name)) return found->first;
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> Files::read(const std::string& name, std::size_t maxBytes,
                                                     ReadFailure* why) const {
  std::optional<InputFile> file = open(name, why);
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> data;
  std::uint8_t chunk[65536];
  while (data.size() < maxBytes) {
    const std::size_t n =
        file->readAt(data.size(), std::span(chunk, std::min(sizeof chunk, maxBytes - data.size())));
    if (n == 0) break;
    data.insert(data.end(), chunk, chunk + n);
  }
  return data;
}

std::optional<InputFile> Files::open(const std::string& name, ReadFailure* why) const {
  ReadFailure ignored;
  if (why == nullptr) why = &ignored;
  *why = ReadFailure::none;
  std::optional<std::string> real = resolve(name);
  if (!real) {
    *why = taken(name) ? ReadFailure::notAFile : ReadFailure::noSuchFile;
    return std::nullopt;
  }
  // Never waits: a FIFO or a device put there since the name was looked up
  // opens at once and is refused as what it is.
  int fd = ::open((directory_ + "/" + *real).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *why = errno == ENOENT ? ReadFailure::noSuchFile : ReadFailure::unreadable;
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *why = ReadFailure::notAFile;
    return std::nullopt;
  }
  return InputFile(fd, static_cast<std::uint64_t>(st.st_size));
}

const char* describe(ReadFailure failure) {
  switch (failure) {
    case ReadFailure::none:
      return "read";
    case ReadFailure::noSuchFile:
      return "no such file";
    case ReadFailure::notAFile:
      return "not a file";
    case ReadFailure::unreadable:
      break;
  }
  return "cannot be read";
}

}  // namespace platform
