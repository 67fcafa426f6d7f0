#include "platform/directory_watcher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// The browser page's file system has no watches: there every listing is
// kept by the directory's times alone.
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/inotify.h>
#define ZORBIT_WATCH_DIRECTORIES 1
#else
#define ZORBIT_WATCH_DIRECTORIES 0
#endif

namespace platform {

DirectoryWatcher& DirectoryWatcher::instance() {
  static DirectoryWatcher* watcher = new DirectoryWatcher;  // never closed
  return *watcher;
}

#if ZORBIT_WATCH_DIRECTORIES
DirectoryWatcher::DirectoryWatcher() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
#else
DirectoryWatcher::DirectoryWatcher() : fd_(-1) {}
#endif

void DirectoryWatcher::watch(DirectoryListing& l, const std::string& path, int dirFd) {
#if ZORBIT_WATCH_DIRECTORIES
  std::lock_guard lock(mutex_);
  if (fd_ < 0) return;
  // The changes queued so far go to the listings that were there before:
  // the new one starts from a clean queue, as it reads the directory after
  // them.
  readEventsLocked();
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

void DirectoryWatcher::forget(DirectoryListing& l) {
  std::lock_guard lock(mutex_);
  forgetLocked(l);
}

bool DirectoryWatcher::takeChanges(DirectoryListing& l,
                                   std::vector<DirectoryListing::Change>& changes) {
  std::lock_guard lock(mutex_);
  readEventsLocked();
  changes.swap(l.changes);
  return !l.changesLost;
}

void DirectoryWatcher::readEventsLocked() {
#if ZORBIT_WATCH_DIRECTORIES
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // The system writes whole events, each aligned for the next.
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if ((event->mask & IN_Q_OVERFLOW) != 0) {
        loseAllLocked();
        continue;
      }
      // The directory itself moved, went or is no longer watched.
      constexpr std::uint32_t lost = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;
      const bool named = event->len > 0 && event->name[0] != '\0';
      DirectoryListing::Change change;
      change.added = (event->mask & (IN_CREATE | IN_MOVED_TO)) != 0;
      change.directory = (event->mask & IN_ISDIR) != 0;
      if (named) change.name = event->name;
      deliver(event->wd, std::move(change), (event->mask & lost) != 0 || !named);
    }
  }
#endif
}

void DirectoryWatcher::loseAllLocked() {
  for (auto& [wd, listings] : listings_) {
    for (DirectoryListing* l : listings) l->changesLost = true;
  }
}

void DirectoryWatcher::deliver(int watch, DirectoryListing::Change change, bool lost) {
  auto at = listings_.find(watch);
  if (at == listings_.end()) return;  // a watch ended already
  for (DirectoryListing* l : at->second) {
    // A listing not used for a long time reads the directory again
    // rather than keep every change.
    if (lost || l->changes.size() >= 65536) l->changesLost = true;
    if (l->changesLost) {
      l->changes.clear();
      continue;
    }
    l->changes.push_back(change);
  }
}

void DirectoryWatcher::forgetLocked(DirectoryListing& l) {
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

}  // namespace platform
