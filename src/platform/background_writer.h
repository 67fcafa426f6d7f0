// Writing files on a thread of their own, so that the program's loops never
// wait for the disk, and the process-named recovery copies it writes.
//
// The writer takes jobs from the program's thread: write a file's bytes
// (as a save writes them: a temporary file, flushed, renamed over the old
// one) or remove a file. Only the latest job for a name matters: a write
// handed over while an earlier one for the same name still waits replaces
// it. What became of each job is kept until the program's thread takes it.
// The thread writes through a Files of its own for the same directory, so
// nothing the program's Files keeps is shared between the threads. Where
// there are no threads (the page), a job is done when it is handed over,
// without waiting for the browser's storage, which stores it soon after.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"

namespace platform {

// What became of a job.
struct WriteOutcome {
  std::string name;
  bool removal = false;
  bool done = false;  // written (or removed); otherwise failure says why
  WriteFailure failure = WriteFailure::none;
};

class BackgroundWriter {
 public:
  explicit BackgroundWriter(std::string directory);
  // Finishes the jobs handed over, then ends the thread.
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  void write(const std::string& name, std::vector<std::uint8_t> bytes);
  void remove(const std::string& name);
  // Returns once every job handed over so far is done (in the page: once
  // the browser's storage holds what they did).
  void finish();
  // The outcomes of the jobs done since the last call, in order.
  std::vector<WriteOutcome> takeOutcomes();

  // For tests and benchmarks: every later job sleeps this long before it
  // touches the disk (a slow disk), and the faults of the writer's Files.
  void setDelay(std::chrono::milliseconds delay);
  void setFaultPlan(const FaultPlan& plan);

 private:
  struct Job {
    std::string name;
    bool removal = false;
    std::vector<std::uint8_t> bytes;
  };

  void hand(Job job);
  void work();
  WriteOutcome run(const Job& job);

  Files files_;
  // The locks of the files written, held until they are removed (the
  // writer's thread alone touches them).
  std::map<std::string, FileLock> held_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  std::vector<WriteOutcome> outcomes_;
  bool busy_ = false;
  bool stopping_ = false;
  std::chrono::milliseconds delay_{0};
  std::thread thread_;
};

// The hidden name of the recovery copy that process pid keeps:
// .zorbit-recover-PID.SPR. The directory's listing never shows it.
std::string recoveryCopyName(long pid);
// This process's id.
long currentProcessId();

// A recovery copy whose process has ended, with its lock (claimLeftFile):
// while that is held, no other program starting here takes the copy too.
struct LeftCopy {
  std::string name;
  FileLock lock;
};

// The recovery copies in directory whose process has ended, oldest first
// (by modification time); a running process's are left out.
std::vector<LeftCopy> endedRecoveryCopies(const std::string& directory);

// Renames from to to in directory unless a file of that name is there;
// false (from untouched) when it is, or when the rename fails.
bool renameUnlessTaken(const std::string& directory, const std::string& from,
                       const std::string& to);

}  // namespace platform
