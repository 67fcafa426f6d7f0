// Every reader of the program's files, given a file of 2 GiB (sparse: a few
// real bytes, the rest a hole), in a process whose address space is limited
// to 256 MB: each reads only what its format can use, and shows what a small
// file with the same useful bytes shows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "files/palette_file.h"
#include "platform/background_writer.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"
#include "support/screen_checks.h"
#include "support/zorbit_session.h"

namespace {

using namespace testing_support;

constexpr std::uint64_t hugeBytes = std::uint64_t{2} << 30;
constexpr rlim_t addressSpaceLimit = rlim_t{256} << 20;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer reserves terabytes of address space at start-up, so the
// limit cannot be set; the child's peak resident size is checked instead.
constexpr bool canLimitAddressSpace = false;
#else
constexpr bool canLimitAddressSpace = true;
#endif
constexpr long peakKilobytesAllowed = 1L << 20;  // half of what reading a 2 GiB file takes
// What a reader may add to the process's peak resident size, whatever the
// file: a session with its screen, and the reader's buffers.
constexpr long readerKilobytesAllowed = 16L << 10;

// A field of /proc/self/status in kilobytes ("VmHWM", "VmRSS"), or -1.
long statusKilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// Starts counting the peak resident size again from the present size.
bool resetPeakResidentSize() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// Writes head at the start of the file and tail at its end, with a hole of
// zeros between them up to size bytes in all.
void writeSparse(const std::string& path, const Bytes& head, std::uint64_t size,
                 const Bytes& tail = {}) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
  if (!tail.empty()) {
    ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(size - tail.size())),
              static_cast<ssize_t>(tail.size()));
  }
  ::close(fd);
}

// Runs body in a child process under the address-space limit. A child that
// dies (std::bad_alloc ends it with SIGABRT) is a problem too.
struct Bounded {
  std::string problems;  // empty when all was well
  long peakKilobytes = 0;
};

Bounded inLimitedChild(const std::function<std::string()>& body) {
  const ChildOutcome child = runInChild([&]() -> std::string {
    if (canLimitAddressSpace) {
      const rlimit limit{addressSpaceLimit, addressSpaceLimit};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) return "cannot set the limit";
    }
    const std::string problems = body();
    return problems.empty() ? "ok" : problems;
  });
  Bounded out{child.said == "ok" ? "" : child.said, child.peakKilobytes};
  if (child.signalled) out.problems += " the child ended by signal " + std::to_string(child.signal);
  if (child.said.empty() && out.problems.empty()) out.problems = "the child said nothing";
  return out;
}

void expectBounded(const Bounded& outcome, const std::string& what) {
  EXPECT_EQ(outcome.problems, "") << what;
  if (!canLimitAddressSpace) {
    EXPECT_LT(outcome.peakKilobytes, peakKilobytesAllowed) << what << ": peak resident size";
  }
}

// A 256-colour PCX of width x height pixels (x * 3 + y * 5 mod 256), every
// value at or above 192 written as a run of one; the marker and the palette
// go into tail.
struct Pcx {
  Bytes head;
  Bytes tail;
};

Pcx makePcx(int width, int height) {
  Pcx p;
  p.head.assign(128, 0);
  p.head[0] = 10;
  p.head[1] = 5;
  p.head[2] = 1;
  p.head[3] = 8;
  p.head[8] = static_cast<std::uint8_t>((width - 1) & 0xFF);
  p.head[9] = static_cast<std::uint8_t>((width - 1) >> 8);
  p.head[10] = static_cast<std::uint8_t>(height - 1);
  p.head[65] = 1;
  p.head[66] = static_cast<std::uint8_t>(width & 0xFF);
  p.head[67] = static_cast<std::uint8_t>(width >> 8);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto v = static_cast<std::uint8_t>((x * 3 + y * 5) % 256);
      if (v >= 192) p.head.push_back(0xC1);
      p.head.push_back(v);
    }
  }
  p.tail.push_back(0x0C);
  for (int i = 0; i < 256; ++i) {
    p.tail.push_back(static_cast<std::uint8_t>(255 - i));
    p.tail.push_back(static_cast<std::uint8_t>(i));
    p.tail.push_back(static_cast<std::uint8_t>(i * 7));
  }
  return p;
}

Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// What a session shows: the screen, the palette, the display and the
// clipboard, as bytes to compare.
std::string stateOf(ZorbitSession& z) {
  std::string out(reinterpret_cast<const char*>(z.program().surface.pixels.data()),
                  z.program().surface.pixels.size());
  for (const screen::PaletteEntry& e : z.program().palette.palette) {
    out += std::to_string(e.red) + "," + std::to_string(e.green) + "," + std::to_string(e.blue);
  }
  for (const auto& c : z.machine().colourTable()) out += std::string(c.begin(), c.end());
  for (std::uint16_t w : z.program().sheet.clipboard) out += std::to_string(w) + ";";
  return out;
}

const std::string defaultIni = "\"zorbit 2.0\",\"DEFAULT.PAL\",20,20,14\r\n";
const std::string customIni = "\"zorbit 2.0\",\"DEFAULT.PAL\",32,16,9\r\n";

// One reader: the file it reads, with its useful bytes, and what the user
// does to make it read it.
struct Reader {
  const char* name;
  std::string file;
  Bytes head;
  Bytes tail;
  std::string script;  // after the two start-up info boxes
  bool beforeStartUp;  // the file is read at start-up: the script then closes the boxes
};

std::vector<Reader> readers() {
  const Pcx pcx = makePcx(320, 200);
  const Bytes sheet = spriteFileBytes(20, 20, 3);
  const Bytes palette = paletteFileBytes(std::vector<std::array<int, 3>>(256, {11, 22, 33}));
  return {
      {"PCX import", "BIG.PCX", pcx.head, pcx.tail,
       "key Esc\nclick 40 26\nclick 40 26\nclick 50 30\nclick 40 18\nclick 40 42", false},
      {"sprite file", "BIG.SPR", sheet, {}, loadMenu(1) + "\n" + chooserRow(1), false},
      {"Copy from",
       "BIG.SPR",
       sheet,
       {},
       mainMenu("Copy from") + "\n" + chooserRow(1) + "\nclick 30 30",
       false},
      {"palette", "DEFAULT.PAL", palette, {}, "key Enter\nkey Enter", true},
      // An earlier run's recovery copy, offered after the greeting boxes and
      // opened: its sheet and the palette line after it are read back.
      {"a kept recovery copy",
       platform::recoveryCopyName(endedProcessId()),
       sheet,
       {},
       "key Enter\nkey Enter\nkey Enter\nwait 0.5",
       true},
  };
}

// Starts a session beside the file (small, or stretched to 2 GiB) and lets
// the reader read it; returns what the session shows, or why it could not.
std::string readerState(const Reader& r, bool huge, double* seconds) {
  ZorbitSession z;
  z.writeFile("ZORBIT.INI", Bytes(defaultIni.begin(), defaultIni.end()));
  if (r.file != "DEFAULT.PAL") {
    z.writeFile("DEFAULT.PAL", paletteFileBytes(std::vector<std::array<int, 3>>(256, {1, 2, 3})));
  }
  const std::string path = z.directory() + "/" + r.file;
  if (huge) {
    writeSparse(path, r.head, hugeBytes, r.tail);
  } else {
    z.writeFile(r.file, concat(r.head, r.tail));
  }
  const auto begin = std::chrono::steady_clock::now();
  if (r.beforeStartUp) {
    z.start();
    z.run(r.script);
  } else {
    z.startPastInfoBoxes();
    z.run(r.script);
  }
  if (seconds) {
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  if (z.ended()) return "the program ended";
  return stateOf(z);
}

TEST(BoundedReads, EveryReaderTakesA2GiBFileUnder256MBAsItsSmallTwin) {
  for (const Reader& r : readers()) {
    const std::string small = readerState(r, false, nullptr);
    ASSERT_GT(small.size(), 64000u) << r.name;
    const Bounded outcome = inLimitedChild([&] {
      double seconds = 0;
      const bool counted = resetPeakResidentSize();
      const long before = statusKilobytes("VmRSS");
      const std::string huge = readerState(r, true, &seconds);
      const long added = statusKilobytes("VmHWM") - before;
      std::cout << r.name << ": 2 GiB file read in " << seconds << " s, the session and the reader"
                << " added " << added << " KB to the peak resident size\n";
      // The sanitizer's own bookkeeping (shadow memory, freed blocks held
      // back) grows with every allocation; the peak above counts for it.
      if (canLimitAddressSpace && counted && before > 0 && added > readerKilobytesAllowed) {
        return "the session and the reader added " + std::to_string(added) + " KB";
      }
      if (huge == small) return std::string();
      if (huge.size() < 64000) return huge;
      return std::string("the 2 GiB file shows something else than the small one");
    });
    expectBounded(outcome, r.name);
    std::cout << r.name << ": peak resident size " << outcome.peakKilobytes << " KB\n";
  }
}

TEST(BoundedReads, AHugePcxPaintsThePictureUnderTheLimit) {
  // The picture fills the 20 x 20 sheet; the palette is the file's last 768
  // bytes, 2 GiB from its start.
  const Pcx pcx = makePcx(320, 200);
  const Bounded outcome = inLimitedChild([&]() -> std::string {
    ZorbitSession z;
    z.startPastInfoBoxes();
    writeSparse(z.directory() + "/BIG.PCX", pcx.head, hugeBytes, pcx.tail);
    z.run("key Esc\nclick 40 26\nclick 40 26\nclick 50 30\nclick 40 18\nclick 40 42");
    for (int y = 1; y < 190; ++y) {
      for (int x = 1; x < 316; ++x) {
        if (x % 21 == 0 || y % 21 == 0) continue;
        int v = ((x - 1) * 3 + (y - 1) * 5) % 256;
        if (v < 16) v += 16;
        if (z.pixel(x, y) != v) return "pixel " + std::to_string(x) + ", " + std::to_string(y);
      }
    }
    const screen::PaletteEntry& e = z.program().palette.palette[200];
    if (e.red != 14 || e.green != 50 || e.blue != 30) return "palette entry 200 is not the file's";
    return "";
  });
  expectBounded(outcome, "PCX");
}

TEST(BoundedReads, AConfigurationFileIsReadWholeUpToAMegabyteAndNotRecognisedBeyond) {
  // Blanks before a field are skipped, so a line put at the end of a file
  // of blanks is recognised only when the file was read to its end.
  struct Case {
    const char* name;
    std::uint64_t size;
    bool lineAtEnd;  // else the line starts the file
    bool recognised;
  };
  const Case cases[] = {
      {"a line with 8 KB of blanks after it", 8192, false, true},
      {"a line after 8 KB of blanks", 8192, true, true},
      {"one megabyte, the line at its end", std::uint64_t{1} << 20, true, true},
      {"one byte more, the line at its start", (std::uint64_t{1} << 20) + 1, false, false},
      {"2 GiB, the line at its start", hugeBytes, false, false},
  };
  for (const Case& c : cases) {
    const Bounded outcome = inLimitedChild([&]() -> std::string {
      ZorbitSession z;
      Bytes ini(customIni.begin(), customIni.end());
      const std::string path = z.directory() + "/ZORBIT.INI";
      if (c.size <= (std::uint64_t{1} << 21)) {
        // Blanks rather than zeros, as a text editor would leave them.
        Bytes filled(c.size, ' ');
        std::copy(ini.begin(), ini.end(), c.lineAtEnd ? filled.end() - ini.size() : filled.begin());
        z.writeFile("ZORBIT.INI", filled);
      } else {
        writeSparse(path, ini, c.size);
      }
      z.startPastInfoBoxes();
      const int width = z.program().sheet.frameWidth;
      const int colour = z.program().settings.cursorColour;
      const Bytes after = z.readFile("ZORBIT.INI");
      if (c.recognised) {
        if (width != 32 || colour != 9) {
          return "fields lost: frame width " + std::to_string(width) + ", cursor colour " +
                 std::to_string(colour);
        }
        if (after.size() != c.size) return "the file was rewritten";
      } else {
        if (width != 20) return "recognised: frame width " + std::to_string(width);
        if (after != Bytes(defaultIni.begin(), defaultIni.end())) return "not replaced";
      }
      return "";
    });
    expectBounded(outcome, c.name);
  }
}

TEST(BoundedReads, TheReplayToolRefusesAHugeScriptUnread) {
  const testing_support::ScratchDirectory scratch("script");
  const std::string& base = scratch.path();
  const std::string script = base + "/huge.txt";
  const std::string line = "key Enter\n";
  writeSparse(script, Bytes(line.begin(), line.end()), hugeBytes);
  int errPipe[2];
  ASSERT_EQ(::pipe(errPipe), 0);
  const auto begin = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(errPipe[1], 2);
    ::close(errPipe[0]);
    if (::chdir(base.c_str()) != 0) ::_exit(90);
    if (canLimitAddressSpace) {
      const rlimit limit{addressSpaceLimit, addressSpaceLimit};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    ::execl(ZORBIT_REPLAY, ZORBIT_REPLAY, script.c_str(), static_cast<char*>(nullptr));
    ::_exit(91);
  }
  ::close(errPipe[1]);
  const std::string err = readToEnd(errPipe[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(err.find("cannot read the script: larger than 16777216 bytes"), std::string::npos)
      << err;
  EXPECT_LT(usage.ru_maxrss, peakKilobytesAllowed);
  std::cout << "2 GiB script refused in " << seconds << " s\n";
}

}  // namespace
