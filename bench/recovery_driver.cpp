// What the recovery copy costs, on the headless machine, each figure beside
// the same session with the copy turned off:
//   recovery_driver DIR
// prints one line per figure: name, value, unit.
//
// The script's clock runs far faster than the real one, so the copies are
// counted with the machine waiting for each write, as the tests do; the
// times of commands are taken with the writer's thread at its own pace, as
// in the window.
// - idle: a change on the sheet, then 60 s of the script's clock with
//   nothing done: the moments the program names to wake at (wakeBy calls at
//   new moments) and the copies written, with and without the copy;
// - steady drawing: a stroke in the pixel editor moving every 50 ms for 20 s
//   (each step a new pixel) of the script's clock: copies written (the copy's bytes seen to change
//   after a command; the copy is written at most once a second, so none is
//   missed), and the program thread's CPU time per command, with and
//   without;
// - a slow disk: the same stroke with every write of the copy first waiting
//   500 ms: the longest and the median real time a command
//   takes, beside the same without a slow disk. A command's time is the
//   program's reaction to that input and its settling (the headless form of
//   key to screen); it does not cover the window's presenting.
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/forwarding_platform.h"
#include "platform/headless/session.h"
#include "shell/recovery_copy.h"
#include "shell/startup.h"

namespace {

using Clock = std::chrono::steady_clock;

void freshDirectory(const std::string& dir) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
}

std::vector<std::uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts the new moments the program names, and lets the copy's writes run
// on their own thread, as in the window, instead of the machine waiting.
class Watching final : public platform::ForwardingPlatform {
 public:
  Watching(platform::Platform& inner, bool waitForWrites)
      : ForwardingPlatform(inner), waitForWrites_(waitForWrites) {}
  void wakeBy(float t) override {
    if (t != last_) ++moments;
    last_ = t;
    ForwardingPlatform::wakeBy(t);
  }
  bool waitsForBackgroundWrites() override { return waitForWrites_; }
  long moments = 0;

 private:
  bool waitForWrites_;
  float last_ = -1;
};

constexpr int drawingSteps = 400;

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

struct Figures {
  long moments = 0;
  int copies = 0;
  double cpuPerCommandUs = 0;
  double medianCommandMs = 0, longestCommandMs = 0;
  double scriptSeconds = 0;  // the script's clock over the drawing or the wait
};

// Runs the session in a fresh directory under base; `drawing` picks the stroke.
Figures measure(const std::string& base, const std::string& name, bool recovery, bool drawing,
                int slowDiskMs, bool waitForWrites) {
  const std::string dir = base + "/" + name;
  freshDirectory(dir);
  auto program = std::make_unique<shell::Program>();
  Watching* watching = nullptr;
  double cpu = 0;
  platform::HeadlessOptions options;
  options.directory = dir;
  platform::Session session(
      [&](platform::Platform& io) {
        Watching w(io, waitForWrites);
        watching = &w;
        shell::RunOptions run;
        run.recoveryCopy = recovery;
        run.slowDiskMilliseconds = slowDiskMs;
        const double start = threadCpuSeconds();
        struct Tally {
          double& cpu;
          double start;
          ~Tally() { cpu = threadCpuSeconds() - start; }
        } tally{cpu, start};
        return shell::run(*program, w, run);
      },
      options);
  session.start();
  session.run("key Enter\nkey Enter\nclick 10 10\nclick 40 66\nwait 1.1");
  const std::string copy = dir + "/" + platform::recoveryCopyName(platform::currentProcessId());
  Figures f;
  std::vector<std::uint8_t> seen = readAll(copy);
  std::vector<double> commandMs;
  const long momentsBefore = watching->moments;
  const std::int64_t clockBefore = session.machine().clockMs();
  if (drawing) {
    session.run("click 300 10\nclick 40 25\nkey Enter\nmove 10 10\npress");
    // Each step paints a pixel of its own (zoomed 9 times), so that every
    // step changes the work: 400 steps, 20 s of the script's clock.
    for (int i = 0; i < drawingSteps; ++i) {
      const std::string step = "move " + std::to_string(9 * (i % 20) + 6) + " " +
                               std::to_string(9 * (i / 20) + 6) + "\nwait 0.05";
      const auto t0 = Clock::now();
      session.run(step);
      commandMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      std::vector<std::uint8_t> now = readAll(copy);
      if (!now.empty() && now != seen) ++f.copies;
      seen = std::move(now);
    }
  } else {
    for (int i = 0; i < 60; ++i) {
      session.run("wait 1");
      std::vector<std::uint8_t> now = readAll(copy);
      if (now != seen) ++f.copies;
      seen = std::move(now);
    }
  }
  f.moments = watching->moments - momentsBefore;
  f.scriptSeconds = static_cast<double>(session.machine().clockMs() - clockBefore) / 1000;
  session.stop();
  if (!commandMs.empty()) {
    f.cpuPerCommandUs = 1e6 * cpu / static_cast<double>(commandMs.size() + 10);
    std::sort(commandMs.begin(), commandMs.end());
    f.medianCommandMs = commandMs[commandMs.size() / 2];
    f.longestCommandMs = commandMs.back();
  }
  return f;
}

// The copy of a sheet of w x h frames: the bytes taken on the program's
// thread (median of 200), and its write by the background writer, waited
// for (median of 20), beside an ordinary save of the same bytes.
struct Snapshot {
  double snapshotUs = 0, writeMs = 0, saveMs = 0;
  std::size_t bytes = 0;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

Snapshot snapshotAndWrite(const std::string& base, int w, int h) {
  const std::string dir = base + "/copy-" + std::to_string(w) + "x" + std::to_string(h);
  freshDirectory(dir);
  auto p = std::make_unique<shell::Program>();
  p->sheet.frameWidth = w;
  p->sheet.frameHeight = h;
  sheet::layoutSheet(p->sheet);
  for (std::size_t i = 0; i < p->surface.pixels.size(); ++i)
    p->surface.pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
  Snapshot t;
  std::vector<double> us;
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < 200; ++i) {
    const double c0 = threadCpuSeconds();
    bytes = shell::workFileBytes(*p);
    us.push_back(1e6 * (threadCpuSeconds() - c0));
  }
  t.snapshotUs = median(us);
  t.bytes = bytes.size();
  platform::BackgroundWriter writer(dir);
  platform::Files files(dir);
  std::vector<double> written, saved;
  for (int i = 0; i < 20; ++i) {
    auto t0 = Clock::now();
    writer.write(platform::recoveryCopyName(1), bytes);
    writer.finish();
    written.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    t0 = Clock::now();
    files.write("SAVED.SPR", bytes);
    saved.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  t.writeMs = median(written);
  t.saveMs = median(saved);
  return t;
}

// The look the copy takes at every input poll, with nothing changed since
// the last (median of 2,000 polls, the sheet of 20 x 20 frames with nothing
// unsaved): on the sheet, where the cells are looked at, and in a command
// with a frame open in the pixel editor, where only the small image is.
// The program is not run: the look is all that is timed.
double lookUs(const std::string& base, bool inEditor) {
  const std::string dir = base + (inEditor ? "/look-editor" : "/look-sheet");
  freshDirectory(dir);
  auto p = std::make_unique<shell::Program>();
  sheet::layoutSheet(p->sheet);
  p->changes.marked.assign(static_cast<std::size_t>(p->sheet.frameCount), 0);
  for (std::size_t i = 0; i < p->surface.pixels.size(); ++i)
    p->surface.pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
  if (inEditor) {
    // The first cell open, its frame in the small image as it came.
    sheet::Sheet& g = p->sheet;
    const sheet::CellCorner cell = sheet::frameOrigin(g, 0);
    g.cellX1 = cell.x;
    g.cellY1 = cell.y;
    for (int row = 0; row < g.frameHeight; ++row) {
      std::copy_n(
          &p->surface.pixels[static_cast<std::size_t>(cell.y + row) * 320 + cell.x], g.frameWidth,
          &p->surface
               .pixels[static_cast<std::size_t>(editor::smallY + row) * 320 + editor::smallX]);
    }
    p->changes.before.assign(p->surface.pixels.begin(), p->surface.pixels.end());
    p->changes.inCommand = true;
    p->editor.frameOnScreen = true;
  }
  p->recovery.writer = std::make_unique<platform::BackgroundWriter>(dir);
  std::vector<double> us;
  for (int i = 0; i < 2001; ++i) {
    const auto t0 = Clock::now();
    shell::keepRecoveryCopy(*p);
    if (i > 0) us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  return median(us);
}

void line(const char* name, double value, const char* unit) {
  std::printf("%s %.3f %s\n", name, value, unit);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: recovery_driver DIR\n");
    return 2;
  }
  const std::string base = argv[1];
  const Figures idleOn = measure(base, "idle-on", true, false, 0, true);
  const Figures idleOff = measure(base, "idle-off", false, false, 0, true);
  line("idle_script_seconds", idleOn.scriptSeconds, "s");
  line("idle_wake_moments_per_minute_recovery", idleOn.moments, "moments");
  line("idle_wake_moments_per_minute_without", idleOff.moments, "moments");
  line("idle_copies_per_minute", idleOn.copies, "copies");
  const Figures counted = measure(base, "draw-counted", true, true, 0, true);
  line("drawing_copies_per_minute", counted.copies * 60.0 / counted.scriptSeconds, "copies");
  line("drawing_script_seconds", counted.scriptSeconds, "s");
  const Figures drawOn = measure(base, "draw-on", true, true, 0, false);
  const Figures drawOff = measure(base, "draw-off", false, true, 0, false);
  line("drawing_cpu_per_command_recovery", drawOn.cpuPerCommandUs, "us");
  line("drawing_cpu_per_command_without", drawOff.cpuPerCommandUs, "us");
  const Figures slow = measure(base, "slow-disk", true, true, 500, false);
  line("command_median_fast_disk", drawOn.medianCommandMs, "ms");
  line("command_longest_fast_disk", drawOn.longestCommandMs, "ms");
  line("command_median_slow_disk", slow.medianCommandMs, "ms");
  line("command_longest_slow_disk", slow.longestCommandMs, "ms");
  line("command_median_without", drawOff.medianCommandMs, "ms");
  line("command_longest_without", drawOff.longestCommandMs, "ms");
  line("poll_look_sheet", lookUs(base, false), "us");
  line("poll_look_pixel_editor", lookUs(base, true), "us");
  for (int side : {3, 20, 32, 64}) {
    const int w = side == 32 ? 52 : side, h = side;
    const Snapshot t = snapshotAndWrite(base, w, h);
    const std::string n = std::to_string(w) + "x" + std::to_string(h);
    line(("copy_snapshot_cpu_" + n).c_str(), t.snapshotUs, "us");
    line(("copy_bytes_" + n).c_str(), t.bytes, "bytes");
    line(("copy_write_" + n).c_str(), t.writeMs, "ms");
    line(("save_write_" + n).c_str(), t.saveMs, "ms");
  }
  return 0;
}
