// Drawing the grid of the sheet with the most cells, 3 x 3 frames (79 x 49
// cells, 3,871 boxes), against a memset of the whole screen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "sheet/sheet.h"

namespace {

void BM_DrawGrid(benchmark::State& state) {
  const sheet::Sheet g =
      sheet::laidOutSheet(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  screen::Surface s;
  for (auto _ : state) {
    sheet::drawGrid(s, g);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawGrid)->Args({3, 3})->Args({20, 20})->Args({64, 64});

// The two side by side in one loop, so that a busy machine slows both alike:
// the counter `ratio` is the grid's time over the memset's.
void BM_DrawGrid3x3OverMemsetScreenRatio(benchmark::State& state) {
  const sheet::Sheet g = sheet::laidOutSheet(3, 3);
  screen::Surface s;
  double grid = 0, filled = 0;
  std::uint8_t colour = 1;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < 32; ++k) {
      sheet::drawGrid(s, g);
      benchmark::ClobberMemory();
    }
    auto t1 = std::chrono::steady_clock::now();
    for (int k = 0; k < 32; ++k, ++colour) {
      std::memset(s.pixels.data(), colour, s.pixels.size());
      benchmark::ClobberMemory();
    }
    auto t2 = std::chrono::steady_clock::now();
    grid += std::chrono::duration<double>(t1 - t0).count();
    filled += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = grid / filled;
}
BENCHMARK(BM_DrawGrid3x3OverMemsetScreenRatio);

}  // namespace
