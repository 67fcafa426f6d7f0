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
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name != "." && name != "..";
}

struct Listed {
  std::string real;
  DirEntry entry;
};

// Every plain file of the directory with the name it is listed under,
// sorted by the name on disk so that aliases are numbered the same way each
// time.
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

  std::vector<Listed> out;
  std::map<std::string, int> aliasCount;
  for (const auto& [real, size] : files) {
    std::string listed;
    if (fitsShortForm(real)) {
      listed = upper(real);
    } else {
      std::size_t dot = real.rfind('.');
      std::string ext = dot == std::string::npos ? "" : real.substr(dot + 1);
      if (ext.size() > 3) continue;
      std::string base;
      for (char c : real.substr(0, dot)) {
        if (shortNameCharacter(c)) base += c;
      }
      base = upper(base.substr(0, 6));
      if (base.empty()) base = "FILE";
      std::string suffix = ext.empty() ? "" : "." + upper(ext);
      int n = ++aliasCount[base + suffix];
      listed = base + "~" + std::to_string(n) + suffix;
    }
    auto listedSize = static_cast<std::int32_t>(
        std::min<std::int64_t>(size, std::numeric_limits<std::int32_t>::max()));
    out.push_back({real, {listed, listedSize}});
  }
  return out;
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
  for (const Listed& l : listDirectory(directory_)) {
    if (wildcardMatch(pattern, l.entry.name)) out.push_back(l.entry);
  }
  return out;
}

bool Files::exists(const std::string& pattern) const { return !find(pattern).empty(); }

std::optional<std::string> Files::resolve(const std::string& name) const {
  if (!validPlainName(name)) return std::nullopt;
  std::string wanted = upper(name);
  for (const Listed& l : listDirectory(directory_)) {
    if (l.entry.name == wanted || upper(l.real) == wanted) return l.real;
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> Files::read(const std::string& name) const {
  std::optional<std::string> real = resolve(name);
  if (!real) return std::nullopt;
  int fd = ::open((directory_ + "/" + *real).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::vector<std::uint8_t> data;
  std::uint8_t chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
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
  if (!validPlainName(name)) return false;
  // An existing file keeps its own spelling on disk.
  std::string target = directory_ + "/" + resolve(name).value_or(name);
  std::string temp = directory_ + "/.zorbit-save-XXXXXX";

  if (stepFails(FileStep::create)) return false;
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  auto abandon = [&] {
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  };
  ::fchmod(fd, 0644);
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
