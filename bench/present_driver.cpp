// What showing a frame costs our process in the real window: opens the
// window with a picture and the pointer shown, prints "ready" and waits for
// a line on standard input (the caller sets the window's size meanwhile),
// then measures FRAMES refreshes with nothing changed, FRAMES with every row
// of the picture changed before each (the whole frame is painted) and FRAMES
// with one row changed (as a blink or a moved pointer changes a few), and
// prints our CPU time a present for the two (beyond the unchanged
// refreshes' cost, over the presents made) beside two copies of the
// window's bytes timed in the same run: a memcpy from one buffer to another
// in a tight loop (both cached after the first), and a memcpy into the
// window's own memory once a refresh, FRAMES of them at the presents' pace
// and costed as they are. The second is like with like for a whole present:
// the same bytes to the same memory after the same pauses (a memcpy also
// reads as many bytes as it writes, the painter 64,000 indices).
//   present_driver WIDTH HEIGHT [FRAMES]
// The X server's own work for each frame is not in the figures, nor (for the
// copies) the message that tells it which rows changed.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/sdl/sdl_platform.h"

namespace {

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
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
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), bytes);
    const auto end = std::chrono::steady_clock::now();
    from[static_cast<std::size_t>(i)] = to[bytes - 1 - static_cast<std::size_t>(i)];
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::nth_element(times.begin(), times.begin() + 25, times.end());
  return times[25];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: present_driver WIDTH HEIGHT [FRAMES]\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  const int frames = argc > 3 ? std::atoi(argv[3]) : 300;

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

  // Let the new size settle, then the two runs.
  for (int i = 0; i < 30; ++i) {
    ++surface[0];
    window.waitRefresh();
  }
  const double start = cpuSeconds();
  for (int i = 0; i < frames; ++i) window.waitRefresh();
  const double still = cpuSeconds() - start;

  // Milliseconds of CPU a present over a run of refreshes, each after
  // change(i), beyond the cost of refreshes with nothing to show.
  auto presentCost = [&](auto change) {
    const std::int64_t presentsBefore = window.presents();
    const double begin = cpuSeconds();
    for (int i = 0; i < frames; ++i) {
      change(i);
      window.waitRefresh();
    }
    const double spent = cpuSeconds() - begin;
    const std::int64_t presents = window.presents() - presentsBefore;
    return presents > 0 ? (spent - still) * 1000 / static_cast<double>(presents) : 0.0;
  };
  const double whole = presentCost([&](int i) {
    for (int row = 0; row < platform::screenHeight; ++row) {
      ++surface[static_cast<std::size_t>(row) * platform::screenWidth + i % platform::screenWidth];
    }
  });
  const double oneRow = presentCost([&](int i) {
    ++surface[static_cast<std::size_t>(i % platform::screenHeight) * platform::screenWidth];
  });

  // The window's bytes copied into its own memory once a refresh, with
  // nothing for the window to show; what the X server is sent is unchanged.
  double intoWindow = -1;
  if (window.paintedWindowSurface() != nullptr) {
    std::vector<std::uint8_t> from;
    const double begin = cpuSeconds();
    for (int i = 0; i < frames; ++i) {
      SDL_Surface* target = window.paintedWindowSurface();
      if (target == nullptr) break;
      const std::size_t bytes = static_cast<std::size_t>(target->pitch) * target->h;
      if (from.size() != bytes) from.assign(bytes, 7);
      std::memcpy(target->pixels, from.data(), bytes);
      window.waitRefresh();
    }
    intoWindow = (cpuSeconds() - begin - still) * 1000 / frames;
  }
  window.leaveGraphics();

  std::printf(
      "%d x %d: our CPU a present: whole frame %.3f ms, one row changed %.3f ms (%d refreshes "
      "each; a refresh with nothing to show %.3f ms); memcpy of %d x %d x 4 bytes: %.3f ms buffer "
      "to buffer in a tight loop, ",
      width, height, whole, oneRow, frames, still * 1000 / frames, width, height,
      memcpyMilliseconds(static_cast<std::size_t>(width) * height * 4));
  if (intoWindow >= 0) {
    std::printf("%.3f ms into the window's memory once a refresh\n", intoWindow);
  } else {
    std::printf("not into the window's memory (the picture goes through a renderer)\n");
  }
  return 0;
}
