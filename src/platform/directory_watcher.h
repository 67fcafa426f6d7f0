// The system's watches of directories, one for the whole process: closing
// the system's watching costs a wait of several milliseconds, so it stays
// open. Each directory is watched once, for as long as any listing of it
// lives, and every change seen goes to each of its listings.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/directory_listing.h"

namespace platform {

class DirectoryWatcher {
 public:
  static DirectoryWatcher& instance();

  // Starts watching for l the directory at path, which dirFd has open.
  void watch(DirectoryListing& l, const std::string& path, int dirFd);
  void forget(DirectoryListing& l);

  // Moves the changes seen for l since the last call into changes; false
  // when some were lost. The watch's changes reach every listing under
  // the lock, as a listing may be read in another thread meanwhile.
  bool takeChanges(DirectoryListing& l, std::vector<DirectoryListing::Change>& changes);

 private:
  DirectoryWatcher();
  // Hands what the system queued so far to the listings it concerns.
  void readEventsLocked();
  void deliver(int watch, DirectoryListing::Change change, bool lost);
  void loseAllLocked();
  void forgetLocked(DirectoryListing& l);

  std::mutex mutex_;
  const int fd_;
  std::unordered_map<int, std::vector<DirectoryListing*>> listings_;
};

}  // namespace platform
