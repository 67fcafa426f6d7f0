// What showing a frame costs in the real window, beside the least any frame
// can cost there: opens the window with a picture and the pointer shown,
// prints "ready" and waits for a line on standard input (the caller sets the
// window's size meanwhile), then runs, once a refresh and taking turns in
// rounds so that all see the same load, six kinds of refresh:
//   still    nothing changed (the cost every refresh has; taken off the rest)
//   whole    every row of the picture changed: a whole frame painted
//   one row  one row changed, as a blink or a moved pointer changes a few
//   fill     the floor: every pixel of the picture's place in the window's
//            memory written once, with the stores the painter uses and no
//            reads, then sent to the X server as a whole present sends it
//   memcpy   the window's bytes copied into its memory (reads as many bytes
//            as it writes), sent the same way
//   send     the same rectangle sent with its pixels unchanged: the X
//            server's copy of a whole frame, and SDL's update round trip
// and prints, for each, our CPU a refresh and the X server's CPU a refresh
// (medians over the rounds, the still refreshes' cost taken off), and the
// wall time of the send's update. The X server's CPU is read from
// /proc/PID/task/*/schedstat with PID from ZORBIT_X_SERVER_PID; it covers
// its handling of the request and its copy of our shared memory into its
// own framebuffer, not a graphics card or a display's scan-out (Xvfb has
// neither). Also a memcpy from one buffer to another in a tight loop.
//   present_driver WIDTH HEIGHT [FRAMES]
#include <dirent.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/sdl_platform.h"

namespace {

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double wallMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The CPU time of every thread of process pid so far, from the scheduler's
// own count (nanoseconds, not clock ticks); -1 without such a process.
double processCpuMs(int pid) {
  if (pid <= 0) return -1;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) return -1;
  double ns = 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
    double running = 0;
    if (stat >> running) ns += running;
  }
  closedir(dir);
  return ns / 1e6;
}

bool lineWaiting() {
  pollfd in{0, POLLIN, 0};
  return ::poll(&in, 1, 0) > 0;
}

// The median time of one copy of bytes from one buffer to another.
double memcpyMilliseconds(std::size_t bytes) {
  std::vector<std::uint8_t> from(bytes, 7), to(bytes);
  std::vector<double> times;
  for (int i = 0; i < 51; ++i) {
    const double start = wallMs();
    std::memcpy(to.data(), from.data(), bytes);
    times.push_back(wallMs() - start);
    from[static_cast<std::size_t>(i)] = to[bytes - 1 - static_cast<std::size_t>(i)];
  }
  std::nth_element(times.begin(), times.begin() + 25, times.end());
  return times[25];
}

// Writes one pixel value over a rectangle of 32-bit pixels, each byte once:
// 16-byte stores that bypass the caches where SSE2 has them, as the painter
// stores its rows.
void fillRect(SDL_Surface* target, const SDL_Rect& rect, std::uint32_t pixel) {
#if defined(__SSE2__)
  const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
#endif
  for (int y = rect.y; y < rect.y + rect.h; ++y) {
    auto* p = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                               static_cast<std::ptrdiff_t>(y) * target->pitch) +
              rect.x;
    std::uint32_t* const end = p + rect.w;
#if defined(__SSE2__)
    while (p < end && (reinterpret_cast<std::uintptr_t>(p) & 15) != 0) *p++ = pixel;
    for (; p + 4 <= end; p += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(p), four);
#endif
    while (p < end) *p++ = pixel;
  }
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

enum Kind { still, whole, oneRow, fill, copy, send, kinds };
constexpr std::array<const char*, kinds> kindNames = {"still", "whole frame", "one row",
                                                      "fill",  "memcpy",      "send"};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: present_driver WIDTH HEIGHT [FRAMES]\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  const int frames = argc > 3 ? std::atoi(argv[3]) : 300;
  const char* xPid = std::getenv("ZORBIT_X_SERVER_PID");
  const int xServer = xPid != nullptr ? std::atoi(xPid) : 0;

  platform::SdlPlatform window("");
  if (!window.mouseReset()) return 1;
  // A sheet-like picture: cells of ramps under a grid, in 256 colours.
  std::array<std::uint8_t, platform::screenBytes> surface{};
  for (int y = 0; y < platform::screenHeight; ++y) {
    for (int x = 0; x < platform::screenWidth; ++x) {
      surface[y * platform::screenWidth + x] =
          (x % 21 == 0 || y % 21 == 0) ? 8 : static_cast<std::uint8_t>(x / 21 * 7 + y + x % 21);
    }
  }
  window.enterGraphics(surface.data());
  for (int i = 0; i < 256; ++i) window.setColour(i, i & 63, (i >> 2) & 63, 63 - (i & 63));
  window.mouseShow();
  std::puts("ready");
  std::fflush(stdout);
  while (!lineWaiting()) window.waitRefresh();

  // Let the new size settle.
  for (int i = 0; i < 30; ++i) {
    ++surface[0];
    window.waitRefresh();
  }
  SDL_Surface* target = window.paintedWindowSurface();
  if (target == nullptr || target->format->BytesPerPixel != 4) {
    window.leaveGraphics();
    std::printf("%d x %d: the picture goes through a renderer, not into the window's memory\n",
                width, height);
    return 0;
  }
  const SDL_Rect place = window.pictureRect();
  std::vector<std::uint8_t> from;

  // One refresh of the kind given, its change made just before it.
  int step = 0;
  auto refresh = [&](Kind kind) {
    ++step;
    switch (kind) {
      case whole:
        for (int row = 0; row < platform::screenHeight; ++row) {
          ++surface[static_cast<std::size_t>(row) * platform::screenWidth +
                    step % platform::screenWidth];
        }
        break;
      case oneRow:
        ++surface[static_cast<std::size_t>(step % platform::screenHeight) * platform::screenWidth];
        break;
      case fill:
        fillRect(target, place, SDL_MapRGB(target->format, step & 255, 255 - (step & 255), 128));
        window.sendWindowRect(place);
        break;
      case copy: {
        const std::size_t bytes = static_cast<std::size_t>(target->pitch) * target->h;
        if (from.size() != bytes) from.assign(bytes, 7);
        from[static_cast<std::size_t>(step) % bytes] ^= 1;
        std::memcpy(target->pixels, from.data(), bytes);
        window.sendWindowRect(place);
        break;
      }
      default:
        break;
    }
    window.waitRefresh();
  };

  // Rounds of a few refreshes of each kind, the order turned each round.
  constexpr int perRound = 10;
  const int rounds = std::max(1, frames / perRound);
  std::array<std::vector<double>, kinds> ours, theirs;
  std::vector<double> sendWall;
  std::int64_t presentsWhole = 0, presentsOneRow = 0;
  for (int round = 0; round < rounds; ++round) {
    std::array<double, kinds> cpu{}, xCpu{};
    for (int k = 0; k < kinds; ++k) {
      const Kind kind = static_cast<Kind>((k + round) % kinds);
      const std::int64_t presentsBefore = window.presents();
      const double x0 = processCpuMs(xServer);
      const double begin = cpuMs();
      if (kind == send) {
        // Each send's own wall time: SDL waits for the X server's reply.
        for (int i = 0; i < perRound; ++i) {
          const double start = wallMs();
          window.sendWindowRect(place);
          sendWall.push_back(wallMs() - start);
          window.waitRefresh();
        }
      } else {
        for (int i = 0; i < perRound; ++i) refresh(kind);
      }
      cpu[kind] = cpuMs() - begin;
      xCpu[kind] = processCpuMs(xServer) - x0;
      const std::int64_t shown = window.presents() - presentsBefore;
      if (kind == whole) presentsWhole += shown;
      if (kind == oneRow) presentsOneRow += shown;
    }
    for (int k = still + 1; k < kinds; ++k) {
      ours[k].push_back((cpu[k] - cpu[still]) / perRound);
      theirs[k].push_back((xCpu[k] - xCpu[still]) / perRound);
    }
  }
  window.leaveGraphics();

  const int each = rounds * perRound;
  std::printf(
      "%d x %d: our CPU a present: whole frame %.3f ms, one row changed %.3f ms (%d refreshes "
      "each, %lld and %lld shown; a refresh with nothing to show is taken off); memcpy of %d x %d "
      "x 4 bytes: %.3f ms buffer to buffer in a tight loop, %.3f ms into the window's memory once "
      "a refresh and sent\n",
      width, height, median(ours[whole]), median(ours[oneRow]), each,
      static_cast<long long>(presentsWhole), static_cast<long long>(presentsOneRow), width, height,
      memcpyMilliseconds(static_cast<std::size_t>(width) * height * 4), median(ours[copy]));
  std::printf("%d x %d side by side, medians of %d rounds of %d refreshes each, ms a refresh:\n",
              width, height, rounds, perRound);
  for (int k = still + 1; k < kinds; ++k) {
    std::printf("  %-12s our CPU %.3f ms, X server's CPU %.3f ms\n", kindNames[k], median(ours[k]),
                xServer > 0 ? median(theirs[k]) : -1.0);
  }
  std::printf(
      "  the send's update (SDL's put of the rectangle and its wait for the reply): "
      "wall median %.3f ms\n",
      median(sendWall));
  return 0;
}
