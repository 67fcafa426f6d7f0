/*
 * Forks children that run part of a test and report through a pipe or by their exit. runInChild
 * does the forking, reading and waiting, and inOwnMountNamespace wraps a body for it.
 */
#include "support/child_process.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>

namespace testing_support {

// A child killed before it writes gives an empty string, which is neither "ok" nor a skip.
std::string inOwnMountNamespace(const std::function<std::string()>& body) {
  return runInChild([&]() -> std::string {
           // Marking the whole tree private keeps the child's mounts from propagating back to the
           // parent's namespace.
           if (::unshare(CLONE_NEWNS) != 0 ||
               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
             return "skip: no mount namespace";
           }
           const std::string problems = body();
           return problems.empty() ? "ok" : problems;
         })
      .said;
}

std::string readToEnd(int fd) {
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  return out;
}

ChildOutcome runInChild(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return {"no pipe"};
  std::cout.flush();  // or the child would print it again
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const std::string said = body();
    std::cout.flush();
    // _exit follows so that the child runs none of the exit handlers or static destructors
    // inherited from the parent.
    [[maybe_unused]] ssize_t n = ::write(fds[1], said.data(), said.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  ChildOutcome out;
  // Reading comes before waiting: a child with more text than the pipe holds would block in write
  // and never end. The parent's own write end is closed first, or the read would never see the
  // end.
  out.said = readToEnd(fds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  out.signalled = WIFSIGNALED(status);
  out.signal = out.signalled ? WTERMSIG(status) : 0;
  out.peakKilobytes = usage.ru_maxrss;
  return out;
}

// Until it is waited for, an ended child stays a zombie and its id still exists.
pid_t endedProcessId() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return pid;
}

}  // namespace testing_support
