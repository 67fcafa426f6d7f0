#include "platform/stale_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/files.h"

namespace platform {

bool isTemporary(std::string_view name) {
  return name.substr(0, temporaryPrefix.size()) == temporaryPrefix;
}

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

bool processHasEnded(long pid) {
  // ESRCH only: a process of another user answers EPERM, and runs.
  return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void removeIfStale(int dirFd, const char* name) {
  const pid_t owner = temporaryOwner(name);
  if (owner <= 0 || owner == ::getpid()) return;
  if (processHasEnded(owner)) ::unlinkat(dirFd, name, 0);
}

void Files::removeStaleTemporaries() const {
  DIR* dir = opendir(directory_.c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) removeIfStale(dirfd(dir), e->d_name);
  closedir(dir);
}

}  // namespace platform
