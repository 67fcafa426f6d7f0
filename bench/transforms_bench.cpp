// The pixel-mapping cores of the frame transforms on a 64 x 64 frame: the
// free rotation, the exact turn and zoom in, as the edit menu's commands run
// them after their prompt. Time per call, and per pixel of the frame.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "screen/surface.h"
#include "sheet/sheet.h"
#include "transforms/resample.h"
#include "transforms/turn.h"

namespace {

constexpr int side = 64;

// A 64 x 64 sheet whose first cell holds a picture, recorded in undoBlock as
// the edit menu records it before a transform.
struct Frame {
  screen::Surface surface;
  sheet::Sheet sheet;
  int workY1 = 0;

  Frame() {
    sheet.frameWidth = sheet.frameHeight = side;
    sheet::layoutSheet(sheet);
    sheet.cellX1 = sheet.cellY1 = 1;
    sheet.cellX2 = sheet.cellY2 = side;
    std::uint32_t seed = 12345;
    for (int y = sheet.cellY1; y <= sheet.cellY2; ++y) {
      for (int x = sheet.cellX1; x <= sheet.cellX2; ++x) {
        seed = seed * 1664525u + 1013904223u;
        screen::setPixel(surface, x, y, static_cast<int>(seed >> 24));
      }
    }
    sheet::saveUndo(surface, sheet);
    workY1 = transforms::openWorkCell(surface, sheet).y1;
  }
};

void countPixels(benchmark::State& state) {
  state.counters["per_pixel"] = benchmark::Counter(
      side * side, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FreeRotation(benchmark::State& state) {
  Frame f;
  const int deg = static_cast<int>(state.range(0));
  for (auto _ : state) {
    transforms::freeRotation(f.surface, f.sheet, f.workY1, deg);
    benchmark::ClobberMemory();
  }
  countPixels(state);
}
BENCHMARK(BM_FreeRotation)->Arg(45)->Arg(1);

void BM_ExactTurn(benchmark::State& state) {
  Frame f;
  for (auto _ : state) {
    transforms::exactTurn(f.surface, f.sheet, f.workY1, 90);
    benchmark::ClobberMemory();
  }
  countPixels(state);
}
BENCHMARK(BM_ExactTurn);

void BM_ZoomIn(benchmark::State& state) {
  Frame f;
  const int factor = static_cast<int>(state.range(0));
  for (auto _ : state) {
    transforms::resampleFrame(f.surface, f.sheet, f.workY1, transforms::Resampling::zoomIn, factor);
    benchmark::ClobberMemory();
  }
  countPixels(state);
}
BENCHMARK(BM_ZoomIn)->Arg(1)->Arg(50);

}  // namespace
