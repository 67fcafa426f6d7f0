#include "platform/background_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

// Where there are threads the jobs run in one; the page does each at once.
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define ZORBIT_WRITER_THREAD 1
#else
#define ZORBIT_WRITER_THREAD 0
#endif

namespace platform {

BackgroundWriter::BackgroundWriter(std::string directory) : files_(std::move(directory)) {
#if !ZORBIT_WRITER_THREAD
  // The page's jobs run in the program's loop, which must not wait for the
  // browser's storage: the stored directory stores each job's changes in
  // one transaction of its own soon after, and finish waits for that.
  files_.waitForDisk = false;
#endif
#if ZORBIT_WRITER_THREAD
  thread_ = std::thread([this] {
    // Signals stay with the program's thread, whose waits they end.
    sigset_t all;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
    work();
  });
#endif
}

BackgroundWriter::~BackgroundWriter() {
#if ZORBIT_WRITER_THREAD
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
#endif
}

void BackgroundWriter::write(const std::string& name, std::vector<std::uint8_t> bytes) {
  hand(Job{name, false, std::move(bytes)});
}

void BackgroundWriter::remove(const std::string& name) { hand(Job{name, true, {}}); }

void BackgroundWriter::hand(Job job) {
#if ZORBIT_WRITER_THREAD
  {
    std::lock_guard lock(mutex_);
    // A job that has not begun is replaced by a later one for its name.
    std::erase_if(jobs_, [&](const Job& j) { return j.name == job.name; });
    jobs_.push_back(std::move(job));
  }
  changed_.notify_all();
#else
  WriteOutcome outcome = run(job);
  outcomes_.push_back(std::move(outcome));
#endif
}

void BackgroundWriter::finish() {
#if ZORBIT_WRITER_THREAD
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
#else
  // The jobs are done; here their changes are waited for in the store.
  syncDirectory(files_.directory());
#endif
}

std::vector<WriteOutcome> BackgroundWriter::takeOutcomes() {
  std::lock_guard lock(mutex_);
  std::vector<WriteOutcome> out;
  out.swap(outcomes_);
  return out;
}

void BackgroundWriter::setDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  delay_ = delay;
}

void BackgroundWriter::setFaultPlan(const FaultPlan& plan) {
  // Between jobs only: the thread uses the plan while it writes.
  finish();
  std::lock_guard lock(mutex_);
  files_.faults = plan;
}

void BackgroundWriter::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    const std::chrono::milliseconds delay = delay_;
    lock.unlock();
    if (delay.count() > 0) std::this_thread::sleep_for(delay);
    WriteOutcome outcome = run(job);
    lock.lock();
    outcomes_.push_back(std::move(outcome));
    busy_ = false;
    changed_.notify_all();
  }
}

WriteOutcome BackgroundWriter::run(const Job& job) {
  WriteOutcome outcome{job.name, job.removal, false, WriteFailure::none};
  if (job.removal) {
    const std::string path = files_.directory() + "/" + job.name;
    outcome.done = ::unlink(path.c_str()) == 0 || errno == ENOENT;
    if (outcome.done) held_.erase(job.name);
    if (!outcome.done) outcome.failure = WriteFailure::other;
    if (files_.waitForDisk) syncDirectory(files_.directory());
  } else {
    // The written file's lock is kept while the process runs: another
    // program starting meanwhile leaves the copy alone.
    FileLock lock;
    outcome.done = files_.write(job.name, job.bytes, &lock);
    if (outcome.done) held_[job.name] = std::move(lock);
    outcome.failure = files_.lastFailure();
  }
  return outcome;
}

std::string recoveryCopyName(long pid) {
  return std::string(recoveryCopyPrefix) + std::to_string(pid) + std::string(recoveryCopySuffix);
}

long currentProcessId() { return static_cast<long>(::getpid()); }

std::vector<LeftCopy> endedRecoveryCopies(const std::string& directory) {
  std::vector<std::pair<timespec, LeftCopy>> found;
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return {};
  while (dirent* e = ::readdir(dir)) {
    // In the page each tab is a process of its own, with an id it holds a
    // lock on while it lives, so the same rule keeps another open tab's
    // copy and takes a closed one's.
    std::optional<FileLock> lock =
        claimLeftFile(::dirfd(dir), e->d_name, recoveryCopyOwner(e->d_name));
    if (!lock) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    found.emplace_back(st.st_mtim, LeftCopy{e->d_name, std::move(*lock)});
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    if (a.first.tv_sec != b.first.tv_sec) return a.first.tv_sec < b.first.tv_sec;
    if (a.first.tv_nsec != b.first.tv_nsec) return a.first.tv_nsec < b.first.tv_nsec;
    return a.second.name < b.second.name;
  });
  std::vector<LeftCopy> out;
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

bool renameUnlessTaken(const std::string& directory, const std::string& from,
                       const std::string& to) {
  const std::string source = directory + "/" + from;
  const std::string target = directory + "/" + to;
  // A hard link fails when the name is taken, whatever holds it; the old
  // name goes only once the new one is there. A file system without hard
  // links (the page's) renames, when nothing has the name.
  if (::link(source.c_str(), target.c_str()) == 0) {
    ::unlink(source.c_str());
  } else {
    struct stat st {};
    if (errno == EEXIST || ::lstat(target.c_str(), &st) == 0 || errno != ENOENT) return false;
    if (::rename(source.c_str(), target.c_str()) != 0) return false;
  }
  syncDirectory(directory);
  return true;
}

}  // namespace platform
