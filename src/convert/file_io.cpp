/*
 * Turns POSIX file calls into size-limited reads and all-or-nothing writes, handing failures back
 * as message text. On the way in, an InputStream holds either a descriptor or the borrowed
 * standard input, and readRest and CappedInput draw on it after using up the head bytes a caller
 * has already taken. On the way out, writeOutput runs checkOutput, fills a temporary file beside
 * the target and renames it into place. Reasons come from errno, which has to be taken before
 * another call can change it.
 */
#include "convert/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace convert {
namespace {

std::string readFault(int error) {
  switch (error) {
    case ENOENT:
      return "no such file";
    case EACCES:
      return "not readable (permission denied)";
    default:
      return "cannot be read (" + systemReason(error) + ")";
  }
}

// An inode number is unique only within its device, so both must match.
bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the file or directory at path may be written: the system says so
// and its mode grants someone write. Root passes every permission check, so
// the mode is looked at as well: a file made read-only on purpose stays so.
// The errno of the system's refusal, ownRule for the converter's own, or 0.
constexpr int ownRule = -1;
// errno values are positive, so ownRule's -1 cannot be mistaken for one. The system is asked
// first, and the mode decides only when access has allowed the write, as it does for root on a
// file of mode 0444.
int writeRefusal(const std::string& path, const struct stat& st) {
  if (::access(path.c_str(), W_OK) != 0) return errno;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return ownRule;
  return 0;
}

// One write may take fewer bytes than asked, so the loop goes on from done until all are taken. On
// false, errno holds the reason for the caller.
bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing sets no errno, so one is supplied; the caller would otherwise
      // report a stale value.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The promise in this text holds only while the rename has not succeeded, so no later step may use
// it.
OutputFault notWritten(int error) {
  return {"could not be written (" + systemReason(error) +
          "); nothing was written and an old file is as it was"};
}

}  // namespace

bool samePath(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa {
  }, sb{};
  const bool hasA = ::stat(a.c_str(), &sa) == 0, hasB = ::stat(b.c_str(), &sb) == 0;
  // Once either path exists the inodes decide alone: a file that exists and one that cannot be
  // found are not the same.
  if (hasA || hasB) return hasA && hasB && sameFile(sa, sb);
  // Files not made yet: the same when both paths come to one, through the
  // links of the directories that exist and without "." and "..".
  std::error_code errorA, errorB;
  const std::filesystem::path wholeA = std::filesystem::weakly_canonical(a, errorA);
  const std::filesystem::path wholeB = std::filesystem::weakly_canonical(b, errorB);
  return !errorA && !errorB && wholeA == wholeB;
}

std::string systemReason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "permission denied";
    case EROFS:
      return "read-only file system";
    case ENOSPC:
    case EDQUOT:
      return "disk full";
    case EISDIR:
    case ENOTDIR:
      return "not a file";
    case ENOENT:
      return "no such file or directory";
    default:
      return std::strerror(error);
  }
}

// Ends in one of three states that read relies on: stream_ set, fd_ open, or fault_ filled with
// fd_ at -1.
InputStream::InputStream(const std::string& path, std::istream& standardInput) {
  if (path == standardStream) {
    stream_ = &standardInput;
    return;
  }
  // Non-blocking, so that a named pipe is refused below rather than waited on.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) {
    fault_ = readFault(errno);
    return;
  }
  struct stat st {};
  // The open descriptor is examined, not the path, so the file checked is the file read. st starts
  // zeroed, so a failed fstat counts as no directory and gives the plain-file fault.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    fault_ = S_ISDIR(st.st_mode) ? "is a directory" : "is not a plain file";
    ::close(fd_);
    // Keeps the destructor from closing the descriptor a second time.
    fd_ = -1;
  }
}

InputStream::~InputStream() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t InputStream::read(std::uint8_t* into, std::size_t wanted) {
  if (!fault_.empty()) return 0;
  if (stream_ != nullptr) {
    stream_->read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(wanted));
    // Reaching the end sets the stream's eof and fail bits but not bad, so a short read is no
    // fault; gcount still tells how many bytes came.
    if (stream_->bad()) fault_ = "the standard input cannot be read";
    return static_cast<std::size_t>(stream_->gcount());
  }
  std::size_t done = 0;
  // The system may return less than asked before the end, so reading goes on until wanted is met.
  // Bytes that came before an error are still counted, and the fault makes the next call return 0.
  while (done < wanted) {
    const ssize_t n = ::read(fd_, into + done, wanted - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fault_ = readFault(errno);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

ReadResult readRest(InputStream& in, std::vector<std::uint8_t> head, std::size_t maxBytes) {
  ReadResult r;
  r.bytes = std::move(head);
  // The head alone may already be too long, and then nothing more is read.
  if (r.bytes.size() > maxBytes) r.fault = "larger than " + std::to_string(maxBytes) + " bytes";
  std::uint8_t chunk[65536];
  while (r.fault.empty() && in.fault().empty()) {
    const std::size_t n = in.read(chunk, sizeof chunk);
    // Tested before the insert, so the vector never grows past the limit. With maxBytes 1000, 600
    // bytes held and 500 more read, 1100 is a fault; exactly 1000 passes.
    if (r.bytes.size() + n > maxBytes) {
      r.fault = "larger than " + std::to_string(maxBytes) + " bytes";
      break;
    }
    r.bytes.insert(r.bytes.end(), chunk, chunk + n);
    // InputStream::read falls short only at the end or on a fault, so a short chunk ends the loop
    // without another read.
    if (n < sizeof chunk) break;
  }
  if (r.fault.empty()) r.fault = in.fault();
  if (!r.fault.empty()) r.bytes.clear();
  return r;
}

// served_ counts the bytes given out from head_ and in_ together, so it also serves as the index
// into head_ until that is used up. It never passes maxBytes_, which keeps the subtraction from
// wrapping.
std::size_t CappedInput::read(std::uint8_t* into, std::size_t wanted) {
  wanted = std::min(wanted, maxBytes_ - served_);
  std::size_t n = 0;
  while (served_ < head_.size() && n < wanted) into[n++] = head_[served_++];
  if (n < wanted) {
    const std::size_t got = in_.read(into + n, wanted - n);
    served_ += got;
    n += got;
  }
  // At the limit one byte is taken from in_ and dropped, to tell an input that ends there from one
  // that goes on.
  if (served_ == maxBytes_ && !overLimit_) {
    std::uint8_t more = 0;
    overLimit_ = in_.read(&more, 1) == 1;
  }
  return n;
}

ReadResult readInput(const std::string& path, std::size_t maxBytes, std::istream& standardInput) {
  InputStream in(path, standardInput);
  return readRest(in, {}, maxBytes);
}

bool standardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

SplitPath splitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  // The root slash is kept, as cutting at 0 would leave an empty directory. A trailing slash gives
  // an empty name, which checkOutput refuses.
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string pathFrom(const std::string& file, const std::string& target) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path from = fs::absolute(splitPath(file).directory, error).lexically_normal();
  const fs::path to = fs::absolute(target, error).lexically_normal();
  if (error) return target;
  const fs::path relative = to.lexically_relative(from);
  // For file "out/a.json", the target "out/img/a.png" gives "img/a.png" and "b.png" gives
  // "../b.png". When no relative path exists the absolute one is used.
  return relative.empty() ? to.generic_string() : relative.generic_string();
}

OutputFault checkOutput(const std::string& path, const std::vector<std::string>& inputs) {
  const SplitPath where = splitPath(path);
  if (where.name.empty() || where.name == "." || where.name == "..") {
    return {"names a directory, not a file", true};
  }
  struct stat dir {};
  if (::stat(where.directory.c_str(), &dir) != 0) {
    return {errno == ENOENT ? "its directory " + where.directory + " does not exist"
                            : "its directory " + where.directory + " cannot be reached (" +
                                  systemReason(errno) + ")"};
  }
  if (!S_ISDIR(dir.st_mode)) return {where.directory + " is not a directory"};

  struct stat out {};
  const bool present = ::stat(path.c_str(), &out) == 0;
  if (present) {
    // Comes before the tests of type and permission, so an output that is also an input is
    // reported as a fault of the arguments. An output that does not exist yet cannot be an input
    // and skips this.
    for (const std::string& input : inputs) {
      struct stat in {};
      if (::stat(input.c_str(), &in) == 0 && sameFile(in, out)) {
        return {"is an input of this command (" + input + "); it is never overwritten", true};
      }
    }
    if (!S_ISREG(out.st_mode)) {
      return {S_ISDIR(out.st_mode) ? "is a directory, not a file" : "is not a plain file"};
    }
    if (const int refusal = writeRefusal(path, out); refusal != 0) {
      return {refusal == EROFS     ? "is on a read-only file system; it is left as it was"
              : refusal == ownRule ? "is read-only (its mode grants no one write); by "
                                     "zorbit-convert's own rule it is left as it was, even "
                                     "for root"
                                   : "is read-only; it is left as it was"};
    }
  }
  // The directory must be writable even when the target exists, because the temporary file is made
  // there and renamed there.
  if (const int refusal = writeRefusal(where.directory, dir); refusal != 0) {
    return {refusal == ownRule
                ? "its directory " + where.directory +
                      " grants no one write permission; by zorbit-convert's own rule nothing "
                      "is written there, even by root"
                : "its directory " + where.directory + " cannot be written (" +
                      systemReason(refusal) + ")"};
  }
  return {};
}

OutputFault writeOutput(const std::string& path, std::span<const std::uint8_t> bytes,
                        const std::vector<std::string>& inputs) {
  if (OutputFault fault = checkOutput(path, inputs)) return fault;
  const SplitPath where = splitPath(path);
  mode_t mode = 0;
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) {
    // Keeps the permission, set-id and sticky bits and drops the file type.
    mode = old.st_mode & 07777;
  } else {
    // The umask can only be read by replacing it, so it is set to 0 and put straight back. With a
    // mask of 022 a new file gets 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // It lies in the target's own directory because rename cannot cross file systems. mkstemp writes
  // the real name over the X's, so temp names the file from then on.
  std::string temp = where.directory + "/.zorbit-convert-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return notWritten(errno);
  // The error is passed by value before close and unlink run, since either may change errno.
  const auto abandon = [&](int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    return notWritten(error);
  };
  // mkstemp creates the file for its owner alone, so the wanted mode has to be set.
  if (::fchmod(fd, mode) != 0) return abandon(errno);
  // The data is flushed before the rename, so that a crash cannot leave the target's name on a
  // file whose contents never reached the disk.
  if (!writeAll(fd, bytes) || ::fsync(fd) != 0) return abandon(errno);
  // From here the descriptor is given up even on failure, so abandon, which would close it again,
  // is not used.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return notWritten(error);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return notWritten(error);
  }
  // Make the rename itself durable.
  if (const int dirFd = ::open(where.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  // A failed sync of the directory is not reported: the new file is in place by then.
  return {};
}

}  // namespace convert
