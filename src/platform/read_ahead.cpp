#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/directory_listing.h"
#include "platform/files.h"
#include "platform/stale_temporaries.h"

// Where there are threads, start-up can read the listing in one.
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define ZORBIT_THREADS 1
#else
#define ZORBIT_THREADS 0
#endif

namespace platform {
namespace {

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

}  // namespace

void Files::prepare() {
#if ZORBIT_THREADS
  if (readAhead_ == ReadAhead::inBackground && !listing_ && !readingAhead_.valid()) {
    readingAhead_ = std::async(std::launch::async, readAhead, directory_).share();
    return;
  }
#endif
  // The temporaries found are kept, so that the first save need not read
  // the directory for them.
  int dirFd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  temporaries_ = readTemporaries(directory_, dirFd);
  for (const std::string& t : std::vector<std::string>(temporaries_->temporaries))
    removeIfStale(dirFd, t.c_str());
  ::close(dirFd);
}

}  // namespace platform
