// The drawing surface against the plain copies it must keep up with: a block
// put or taken costs no more than copying its rows.
#include <benchmark/benchmark.h>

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

}  // namespace
