// The drawing surface against the plain copies it must keep up with: a block
// put or taken costs no more than copying its rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "screen/surface.h"

namespace {

using namespace screen;

constexpr int side = 64;

// The baseline: the same 64 rows copied with memcpy, the row length known
// only at run time as it is for a block.
void BM_MemcpyRows64(benchmark::State& state) {
  Surface s;
  Block b = makeBlock(side, side);
  std::uint8_t* px = blockPixels(Words(b));
  int width = side;
  benchmark::DoNotOptimize(width);
  for (auto _ : state) {
    for (int row = 0; row < side; ++row) {
      std::memcpy(&s.pixels[(50 + row) * screenWidth + 100], px + row * width, width);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_MemcpyRows64);

void BM_PutBlock64(benchmark::State& state) {
  Surface s;
  Block b = makeBlock(side, side);
  for (auto _ : state) {
    putBlock(s, 100, 50, b, opCopy);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_PutBlock64);

void BM_GetBlock64(benchmark::State& state) {
  Surface s;
  Block b = makeBlock(side, side);
  for (auto _ : state) {
    getBlock(s, 100, 50, 100 + side - 1, 50 + side - 1, b);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_GetBlock64);

void BM_PutBlock64Xor(benchmark::State& state) {
  Surface s;
  Block b = makeBlock(side, side);
  for (auto _ : state) {
    putBlock(s, 100, 50, b, opXor);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_PutBlock64Xor);

void BM_MemsetScreen(benchmark::State& state) {
  Surface s;
  for (auto _ : state) {
    std::memset(s.pixels.data(), 3, s.pixels.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * platform::screenBytes);
}
BENCHMARK(BM_MemsetScreen);

void BM_FloodFillOpenScreen(benchmark::State& state) {
  Surface s;
  int colour = 1;
  for (auto _ : state) {
    floodFill(s, 160, 100, colour);
    colour = colour == 1 ? 2 : 1;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * platform::screenBytes);
}
BENCHMARK(BM_FloodFillOpenScreen);

// The worst case for a fill: one-pixel corridors between one-pixel walls
// of the paint colour (9), joined at alternate ends into one path through
// the screen. Along rows, every row is one long span; along columns, every
// span is a single pixel, and a fill meets 32,000 of them. The fill paints
// the corridors shut, so every pass first copies the picture back; the
// open screen (no walls) is timed the same way, and BM_MemcpyScreen is that
// copy alone.
enum class Walls { none, rows, columns };

Surface corridors(Walls walls) {
  Surface s;
  if (walls == Walls::none) return s;
  const bool columns = walls == Walls::columns;
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      int along = columns ? y : x, across = columns ? x : y;
      int end = columns ? screenHeight - 1 : screenWidth - 1;
      bool wall = across % 2 == 1 && along != (across % 4 == 1 ? end : 0);
      s.pixels[y * screenWidth + x] = wall ? 9 : 0;
    }
  }
  return s;
}

void BM_MemcpyScreen(benchmark::State& state) {
  const Surface from = corridors(Walls::rows);
  Surface s;
  for (auto _ : state) {
    s.pixels = from.pixels;
    benchmark::DoNotOptimize(s.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * platform::screenBytes);
}
BENCHMARK(BM_MemcpyScreen);

void BM_FloodFillWithCopy(benchmark::State& state) {
  const Walls walls = static_cast<Walls>(state.range(0));
  const Surface from = corridors(walls);
  Surface s;
  for (auto _ : state) {
    s.pixels = from.pixels;
    benchmark::DoNotOptimize(s.pixels.data());
    floodFill(s, 0, 0, 9);
    benchmark::ClobberMemory();
  }
  const char* labels[] = {"open screen", "one-pixel rows", "one-pixel columns"};
  state.SetLabel(labels[state.range(0)]);
  if (std::count(s.pixels.begin(), s.pixels.end(), 9) != platform::screenBytes)
    state.SkipWithError("the fill left part of the screen");
}
BENCHMARK(BM_FloodFillWithCopy)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
