#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <limits>
#include <map>
#include <set>
#include <string_view>

namespace platform {
namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Characters a DOS file name may hold besides letters and digits.
bool shortNameCharacter(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// The eleven blank-padded characters of a name or pattern, as a directory
// entry holds them; "*" becomes "?" up to the end of its part.
std::string elevenCharacters(const std::string& text) {
  std::string out(11, ' ');
  std::string up = upper(text);
  std::size_t dot = up.find('.');
  std::string base = up.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : up.substr(dot + 1);
  auto fill = [&](const std::string& part, std::size_t at, std::size_t width) {
    for (std::size_t i = 0; i < width && i < part.size(); ++i) {
      if (part[i] == '*') {
        for (std::size_t j = i; j < width; ++j) out[at + j] = '?';
        return;
      }
      out[at + i] = part[i];
    }
  };
  fill(base, 0, 8);
  fill(ext, 8, 3);
  return out;
}

bool validPlainName(const std::string& name) {
  return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos &&
         name != "." && name != "..";
}

bool hasWildcard(const std::string& pattern) {
  return pattern.find_first_of("*?") != std::string::npos;
}

struct Listed {
  std::string real;
  DirEntry entry;
};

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

// Every plain file of the directory with the name it is listed under, sorted
// by the name on disk so that aliases are numbered the same way each time.
std::vector<Listed> listDirectory(const std::string& directory) {
  std::vector<std::pair<std::string, std::int64_t>> files;
  if (DIR* dir = opendir(directory.c_str())) {
    while (dirent* e = readdir(dir)) {
      std::string name = e->d_name;
      if (name.empty() || name[0] == '.') continue;  // hidden, and our temporaries
      struct stat st {};
      if (stat((directory + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      files.emplace_back(name, st.st_size);
    }
    closedir(dir);
  }
  std::sort(files.begin(), files.end());

  // Names that fit the short form keep them, the first of several that
  // differ only in case included; everything else gets an alias that no
  // listed name uses.
  std::vector<std::string> listedNames(files.size());
  std::set<std::string> taken;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& real = files[i].first;
    if (fitsShortForm(real) && taken.insert(upper(real)).second) listedNames[i] = upper(real);
  }
  std::map<std::string, int> lastNumber;
  std::vector<Listed> out;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto& [real, size] = files[i];
    std::string& listed = listedNames[i];
    if (listed.empty()) {
      std::size_t dot = real.rfind('.');
      if (dot != std::string::npos && real.size() - dot - 1 > 3) continue;
      std::string key = aliasFor(real, 1);
      int& n = lastNumber[key];
      do {
        listed = aliasFor(real, ++n);
      } while (!taken.insert(listed).second);
    }
    auto listedSize = static_cast<std::int32_t>(
        std::min<std::int64_t>(size, std::numeric_limits<std::int32_t>::max()));
    out.push_back({real, {listed, listedSize}});
  }
  return out;
}

// The listed file a plain name stands for: its listed name first, then its
// name on disk, in either case letters compared without regard to case.
std::optional<Listed> lookUp(const std::string& directory, const std::string& name) {
  if (!validPlainName(name)) return std::nullopt;
  std::string wanted = upper(name);
  std::vector<Listed> all = listDirectory(directory);
  for (const Listed& l : all) {
    if (l.entry.name == wanted) return l;
  }
  for (const Listed& l : all) {
    if (upper(l.real) == wanted) return l;
  }
  return std::nullopt;
}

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
  std::string p = elevenCharacters(pattern);
  std::string n = elevenCharacters(name);
  for (int i = 0; i < 11; ++i) {
    if (p[i] != '?' && p[i] != n[i]) return false;
  }
  return true;
}

bool fitsShortForm(const std::string& name) {
  std::size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string::npos && ext.empty()) return false;
  for (char c : base + ext) {
    if (!shortNameCharacter(c)) return false;
  }
  return true;
}

Files::Files(std::string directory) : directory_(std::move(directory)) {}

std::vector<DirEntry> Files::find(const std::string& pattern) const {
  std::vector<DirEntry> out;
  if (!hasWildcard(pattern)) {
    if (std::optional<Listed> l = lookUp(directory_, pattern)) out.push_back(l->entry);
    return out;
  }
  for (const Listed& l : listDirectory(directory_)) {
    if (wildcardMatch(pattern, l.entry.name)) out.push_back(l.entry);
  }
  return out;
}

bool Files::exists(const std::string& pattern) const { return !find(pattern).empty(); }

std::optional<std::string> Files::resolve(const std::string& name) const {
  if (hasWildcard(name)) return std::nullopt;
  if (std::optional<Listed> l = lookUp(directory_, name)) return l->real;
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

bool Files::write(const std::string& name, std::span<const std::uint8_t> data) {
  if (!validPlainName(name) || hasWildcard(name)) return false;
  // An existing file keeps its own spelling on disk, and its permissions.
  std::optional<std::string> existing = resolve(name);
  std::string target = directory_ + "/" + existing.value_or(name);
  mode_t mode = 0644;
  struct stat old {};
  if (existing && ::stat(target.c_str(), &old) == 0) mode = old.st_mode & 07777;
  std::string temp = directory_ + "/.zorbit-save-XXXXXX";

  if (stepFails(FileStep::create)) return false;
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  auto abandon = [&] {
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  };
  ::fchmod(fd, mode);
  if (stepFails(FileStep::write) || !writeAll(fd, data)) return abandon();
  if (stepFails(FileStep::fsync) || ::fsync(fd) != 0) return abandon();
  if (stepFails(FileStep::close)) return abandon();
  if (::close(fd) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  if (stepFails(FileStep::rename) || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  int dirFd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

}  // namespace platform
