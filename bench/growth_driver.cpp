// What a large directory costs, measured in one directory of sprite files:
//   growth_driver make DIR N   fills DIR with N sprite files: AFULL.SPR, a
//                              full sheet of 20 x 20 frames (the chooser's
//                              first entry), lower.spr and S00002.SPR ...
//                              of one frame
//   growth_driver time DIR     prints one line per figure: name, value, unit
//   growth_driver watch DIR    prints the names made in DIR as they come, for
//                              the window's figures (growth_window.sh)
// Lookups and saves go through the platform's files as the program's do; the
// chooser and start-up run the whole program headless; F12 is the window's
// three steps (the next name, the PNG, the safe write) without the window.
#include <sys/inotify.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/popup_menu.h"
#include "formats/sprite_file.h"
#include "platform/files.h"
#include "platform/headless/session.h"
#include "platform/png_writer.h"
#include "platform/screenshot_name.h"
#include "shell/main_menu.h"
#include "shell/startup.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::uint8_t> spriteFile(int frames) {
  sheet::Sheet g = sheet::laidOutSheet(20, 20);
  screen::Surface s;
  for (std::size_t i = 0; i < s.pixels.size(); ++i) s.pixels[i] = static_cast<std::uint8_t>(i * 7);
  sheet::storeSheet(s, g);
  return formats::buildSpriteFile(g.sheetStore, g.blockWords, frames == 0 ? g.frameCount : frames);
}

void writeRaw(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

int make(const std::string& dir, int n) {
  writeRaw(dir + "/AFULL.SPR", spriteFile(0));
  const std::vector<std::uint8_t> small = spriteFile(1);
  writeRaw(dir + "/lower.spr", small);
  for (int i = 2; i < n; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "S%05d.SPR", i);
    writeRaw(dir + "/" + name, small);
  }
  return 0;
}

// A directory last changed this long ago has settled: its listing is kept.
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(120)); }

double microseconds(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

double threadCpuMicroseconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec * 1e-3;
}

// The medians of `runs` calls, in microseconds: wall time, and this thread's
// processor time (which leaves out waiting for the disk); `before` and
// `after` run untimed around each call.
struct Medians {
  double wall, cpu;
};
Medians medians(int runs, const std::function<void()>& call,
                const std::function<void()>& before = {}, const std::function<void()>& after = {}) {
  std::vector<double> walls, cpus;
  for (int i = 0; i < runs; ++i) {
    if (before) before();
    const double c0 = threadCpuMicroseconds();
    auto t0 = Clock::now();
    call();
    walls.push_back(microseconds(Clock::now() - t0));
    cpus.push_back(threadCpuMicroseconds() - c0);
    if (after) after();
  }
  std::sort(walls.begin(), walls.end());
  std::sort(cpus.begin(), cpus.end());
  return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

double median(int runs, const std::function<void()>& call,
              const std::function<void()>& before = {}) {
  return medians(runs, call, before).wall;
}

void report(const std::string& name, double value, const char* unit) {
  std::printf("%s %.3f %s\n", name.c_str(), value, unit);
  std::fflush(stdout);
}

// A figure as wall time and, as NAME-cpu, this thread's processor time.
void report(const std::string& name, Medians m) {
  report(name, m.wall, "us");
  report(name + "-cpu", m.cpu, "us");
}

// The window's start-up reads the listing ahead in a thread of its own: what
// that costs start-up's own thread, beside the removal of ended saves'
// temporaries alone (which reads the directory too); how long after it the
// listing is ready (a missing name looked up at once waits for it); and the
// first lookup of a missing name 60 ms later, by when the window shows its
// first frame (window-startup).
void timeReadAhead(const std::string& dir) {
  std::vector<double> start, ready, later;
  for (int run = 0; run < 9; ++run) {
    settle();
    {
      platform::Files files(dir, platform::ReadAhead::inBackground);
      auto t0 = Clock::now();
      files.prepare();
      start.push_back(microseconds(Clock::now() - t0));
      files.exists("NOSUCH.SPR");
      ready.push_back(microseconds(Clock::now() - t0));
    }
    settle();
    platform::Files files(dir, platform::ReadAhead::inBackground);
    files.prepare();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    auto t0 = Clock::now();
    files.exists("NOSUCH.SPR");
    later.push_back(microseconds(Clock::now() - t0));
  }
  for (auto* v : {&start, &ready, &later}) std::sort(v->begin(), v->end());
  report("read-ahead-start", start[4], "us");
  report("stale-removal-alone", median(9, [&] { platform::Files(dir).removeStaleTemporaries(); }),
         "us");
  report("read-ahead-ready", ready[4], "us");
  report("lookup-first-after-read-ahead", later[4], "us");
}

void timeLookupsAndSaves(const std::string& dir) {
  platform::Files files(dir);
  settle();
  files.exists("NOSUCH.SPR");  // the listing read once
  report("lookup-existing", median(200, [&] { files.exists("AFULL.SPR"); }), "us");
  report("lookup-missing", median(200, [&] { files.exists("NOSUCH.SPR"); }), "us");
  report("lookup-other-case", median(200, [&] { files.exists("LOWER.SPR"); }), "us");
  report("lookup-fresh-listing", median(20, [&] { platform::Files(dir).exists("NOSUCH.SPR"); }),
         "us");
  timeReadAhead(dir);

  const std::vector<std::uint8_t> sheet = spriteFile(0);
  // A save as the program makes one: is the name there, then the safe write.
  auto save = [&](const std::string& name) {
    files.find(name);
    if (!files.write(name, sheet)) std::fprintf(stderr, "growth_driver: a save failed\n");
  };
  report("save-existing", medians(
                              20, [&] { save("AFULL.SPR"); }, settle));
  int fresh = 0;
  auto newName = [&] { return "NEW" + std::to_string(fresh++) + ".SPR"; };
  report("save-new", medians(
                         20, [&] { save(newName()); }, settle));
  report("save-new-after-change", medians(20, [&] { save(newName()); }));
  for (int i = 0; i < fresh; ++i) ::unlink((dir + "/NEW" + std::to_string(i) + ".SPR").c_str());
}

// The window's F12: the next free name, the screen as a PNG, the safe write.
bool screenshot(platform::Files& files, const std::vector<std::uint8_t>& screen) {
  std::optional<std::string> name = platform::nextScreenshotName(files);
  if (!name) return false;
  std::array<platform::Rgb8, 256> palette{};
  for (int i = 0; i < 256; ++i) palette[i] = platform::widen6(i % 64, i / 4, 63 - i % 64);
  return files.write(*name, platform::encodeIndexedPng(screen.data(), 320, 200, palette));
}

void timeScreenshots(const std::string& dir) {
  platform::Files files(dir);
  std::vector<std::uint8_t> screen(64000);
  for (std::size_t i = 0; i < screen.size(); ++i)
    screen[i] = static_cast<std::uint8_t>(i / 320 + i % 7);
  auto shot = [&] {
    if (!screenshot(files, screen)) std::fprintf(stderr, "growth_driver: a screenshot failed\n");
  };
  auto name = [](int n) {
    char text[16];
    std::snprintf(text, sizeof text, "ZSHOT%03d.PNG", n);
    return std::string(text);
  };
  // Each shot is removed again, so that every call finds the same shots.
  auto removeShot = [&](int n) { ::unlink((dir + "/" + name(n)).c_str()); };
  files.exists("NOSUCH.SPR");  // the listing read once, as the window's would be
  report("f12-no-shots", medians(9, shot, settle, [&] { removeShot(0); }));
  // The first F12 of a run: the listing read ahead at start-up, as the
  // window's is, and F12 pressed once the window could show its first frame;
  // and with nothing read ahead (the listing read by F12 itself).
  std::optional<platform::Files> own;
  auto firstShot = [&] {
    if (!screenshot(*own, screen)) std::fprintf(stderr, "growth_driver: a screenshot failed\n");
  };
  report("f12-first-of-a-run", medians(
                                   5, firstShot,
                                   [&] {
                                     settle();
                                     own.emplace(dir, platform::ReadAhead::inBackground);
                                     own->prepare();
                                     std::this_thread::sleep_for(std::chrono::milliseconds(60));
                                   },
                                   [&] { removeShot(0); }));
  report("f12-first-without-read-ahead", medians(
                                             5, firstShot,
                                             [&] {
                                               settle();
                                               own.emplace(dir);
                                             },
                                             [&] { removeShot(0); }));
  // 998 earlier shots, made directly: ZSHOT000 to ZSHOT997.
  for (int n = 0; n < 998; ++n) writeRaw(dir + "/" + name(n), {1});
  report("f12-after-998", medians(9, shot, settle, [&] { removeShot(998); }));
  report("f12-right-after-another", medians(
                                        9, shot, [&] { settle(), shot(); },
                                        [&] {
                                          removeShot(999);
                                          removeShot(998);
                                        }));
  for (int n = 0; n < 1000; ++n) removeShot(n);
}

double processCpuMicroseconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec * 1e-3;
}

// A headless run of the whole program in dir, started and past its two info
// boxes.
struct HeadlessRun {
  std::unique_ptr<shell::Program> program = std::make_unique<shell::Program>();
  std::unique_ptr<platform::Session> session;

  explicit HeadlessRun(const std::string& dir) {
    platform::HeadlessOptions options;
    options.directory = dir;
    session = std::make_unique<platform::Session>(
        [this](platform::Platform& io) { return shell::run(*program, io); }, options);
  }
  ~HeadlessRun() { session->stop(); }
};

// Start-up on the headless machine up to its first input poll, and a sheet
// loaded through the chooser: the chooser opened (the files listed, sorted,
// drawn; the first opening of a run reads the listing), then its first entry
// chosen and loaded, then the chooser opened again (the listing kept).
void timeProgram(const std::string& dir) {
  std::vector<double> startup, open, load, again;
  for (int run = 0; run < 5; ++run) {
    settle();
    HeadlessRun r(dir);
    platform::Session& session = *r.session;
    auto t0 = Clock::now();
    session.start();
    startup.push_back(microseconds(Clock::now() - t0));
    session.run("key Enter\nkey Enter\nkey Esc\nclick 40 26");
    t0 = Clock::now();
    session.run("click 40 18");
    open.push_back(microseconds(Clock::now() - t0));
    t0 = Clock::now();
    session.run("key Enter");
    load.push_back(microseconds(Clock::now() - t0));
    if (r.program->currentFileName != "AFULL.SPR")
      std::fprintf(stderr, "growth_driver: the chooser loaded %s\n",
                   r.program->currentFileName.c_str());
    session.run("key Esc\nclick 40 26");
    t0 = Clock::now();
    session.run("click 40 18");
    again.push_back(microseconds(Clock::now() - t0));
    if (r.program->chooser.fileList.empty() || r.program->chooser.fileList[0] != "AFULL.SPR")
      std::fprintf(stderr, "growth_driver: the chooser listed no AFULL.SPR first\n");
    session.run("key Esc");
  }
  for (auto* v : {&startup, &open, &load, &again}) std::sort(v->begin(), v->end());
  report("headless-startup", startup[2], "us");
  report("chooser-open", open[2], "us");
  report("chooser-load", load[2], "us");
  report("chooser-open-again", again[2], "us");
}

// The first save of a headless run under a new name: the program started in
// the directory, Save chosen, the outline left on the first cell and the name
// typed; then the Enter that saves (the name looked up, the safe write with
// its flush, the save's animation). NAME as wall time and NAME-cpu as the
// process's processor time (every thread; leaves out waiting for the disk).
// A name of eight letters has the most spellings in other cases (2,048 with
// its extension).
void timeFirstSave(const std::string& dir, const std::string& figure, const std::string& name) {
  const dialogs::ItemList items = shell::mainMenuItems();
  const dialogs::BoxRect save = dialogs::itemRow(items, shell::menuLeft, shell::menuTop, 4);
  const std::string toNameBox =
      "key Enter\nkey Enter\nkey Esc\nclick " + std::to_string((save.x1 + save.x2) / 2) + " " +
      std::to_string((save.y1 + save.y2) / 2) + "\nkey Enter\nkey Enter\ntype " + name;
  const std::string written = dir + "/" + name + ".spr";
  std::vector<double> walls, cpus;
  for (int run = 0; run < 7; ++run) {
    settle();
    HeadlessRun r(dir);
    r.session->start();
    r.session->run(toNameBox);
    const double c0 = processCpuMicroseconds();
    const auto t0 = Clock::now();
    r.session->run("key Enter");
    walls.push_back(microseconds(Clock::now() - t0));
    cpus.push_back(processCpuMicroseconds() - c0);
    if (::unlink(written.c_str()) != 0)
      std::fprintf(stderr, "growth_driver: the save wrote no %s\n", written.c_str());
  }
  std::sort(walls.begin(), walls.end());
  std::sort(cpus.begin(), cpus.end());
  report(figure, Medians{walls[3], cpus[3]});
}

// The window's screenshots are written by name only: waits for the names
// made in dir (created, or renamed there, as a save's temporary is) and
// prints each as "made TIME NAME", TIME on the monotonic clock in
// nanoseconds (the clock x_input stamps its input with), until killed.
int watch(const std::string& dir) {
  const int fd = ::inotify_init1(IN_CLOEXEC);
  if (fd < 0 || ::inotify_add_watch(fd, dir.c_str(), IN_MOVED_TO | IN_CREATE) < 0) {
    std::perror("growth_driver watch");
    return 1;
  }
  std::printf("watching\n");
  std::fflush(stdout);
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return 0;
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      if (e->len > 0) std::printf("made %lld %s\n", t.tv_sec * 1000000000LL + t.tv_nsec, e->name);
    }
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "make") return make(argv[2], std::atoi(argv[3]));
  if (argc == 3 && std::string(argv[1]) == "time") {
    timeLookupsAndSaves(argv[2]);
    timeProgram(argv[2]);
    timeFirstSave(argv[2], "first-save", "SHEET1");
    timeFirstSave(argv[2], "first-save-eight-letters", "NEWSHEET");
    timeScreenshots(argv[2]);
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "watch") return watch(argv[2]);
  std::fprintf(
      stderr,
      "usage: growth_driver make DIR N | growth_driver time DIR | growth_driver watch DIR\n");
  return 2;
}
