// The pixel editor's redraw at the largest frame, against filling the same
// pixels with memset, and one whole step of a line stroke as the editor runs
// it at every cursor move.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "editor/editor_view.h"
#include "screen/surface.h"
#include "sheet/sheet.h"

namespace {

struct Bench64 {
  sheet::Workbench w;
  editor::EditorState e;
  Bench64() {
    w.sheet.frameWidth = w.sheet.frameHeight = 64;
    sheet::layoutSheet(w.sheet);
    std::uint8_t* frame = screen::blockPixels(screen::Words(w.sheet.undoBlock));
    for (int i = 0; i < 64 * 64; ++i) frame[i] = static_cast<std::uint8_t>(i * 13 % 256);
    editor::setZoomLayout(e, w.sheet, editor::editorSpan);
    editor::showSmallImage(w);
  }
};

void BM_DrawZoomedImage64(benchmark::State& state) {
  Bench64 b;
  for (auto _ : state) {
    editor::drawZoomedImage(b.w, b.e);
    benchmark::DoNotOptimize(b.w.surface.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 64 * 64);
}
BENCHMARK(BM_DrawZoomedImage64);

// The rows the redraw writes (the insides of 64 rows of zoomed pixels), each
// filled from x 1 to the view's right border, one memset per screen row.
void BM_MemsetViewRows64(benchmark::State& state) {
  Bench64 b;
  const int z = b.e.zoomScale;
  std::uint8_t colour = 1;
  for (auto _ : state) {
    for (int r = 0; r < 64; ++r) {
      for (int y = r * z + 1; y < (r + 1) * z; ++y) {
        std::memset(&b.w.surface.pixels[y * 320 + 1], colour, b.e.zoomWidth - 1);
      }
    }
    ++colour;
    benchmark::DoNotOptimize(b.w.surface.pixels.data());
  }
}
BENCHMARK(BM_MemsetViewRows64);

// Only the pixels the redraw changes (64 x 64 insides of 2 x 2), in one piece.
void BM_MemsetInsidePixels64(benchmark::State& state) {
  Bench64 b;
  const int insides = 64 * 64 * (b.e.zoomScale - 1) * (b.e.zoomScale - 1);
  std::uint8_t colour = 1;
  for (auto _ : state) {
    std::memset(b.w.surface.pixels.data(), colour++, insides);
    benchmark::DoNotOptimize(b.w.surface.pixels.data());
  }
}
BENCHMARK(BM_MemsetInsidePixels64);

// The two side by side in one loop, so that a busy machine slows both alike:
// the counter `ratio` is the redraw's time over the row memsets' time.
void BM_DrawZoomedOverMemsetRatio64(benchmark::State& state) {
  Bench64 b;
  const int z = b.e.zoomScale;
  double zoomed = 0, filled = 0;
  std::uint8_t colour = 1;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < 32; ++k) editor::drawZoomedImage(b.w, b.e);
    auto t1 = std::chrono::steady_clock::now();
    for (int k = 0; k < 32; ++k, ++colour) {
      for (int r = 0; r < 64; ++r) {
        for (int y = r * z + 1; y < (r + 1) * z; ++y) {
          std::memset(&b.w.surface.pixels[y * 320 + 1], colour, b.e.zoomWidth - 1);
        }
      }
      benchmark::ClobberMemory();
    }
    auto t2 = std::chrono::steady_clock::now();
    zoomed += std::chrono::duration<double>(t1 - t0).count();
    filled += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = zoomed / filled;
}
BENCHMARK(BM_DrawZoomedOverMemsetRatio64);

// A line stroke's step: the backup back on the small image, the line to the
// cursor's point, the small image into undoBlock, the view redrawn.
void BM_LineStrokeStep64(benchmark::State& state) {
  Bench64 b;
  screen::Block backup(b.w.sheet.blockWords);
  screen::getBlock(b.w.surface, 202, 1, 265, 64, screen::Words(backup));
  int step = 0;
  for (auto _ : state) {
    screen::putBlock(b.w.surface, 202, 1, backup, screen::opCopy);
    int to = step++ % 64;
    screen::drawLine(b.w.surface, 202 + 5, 1 + 7, 202 + to, 1 + 63 - to, 15);
    editor::takeSmallImage(b.w);
    editor::drawZoomedImage(b.w, b.e);
    benchmark::DoNotOptimize(b.w.surface.pixels.data());
  }
}
BENCHMARK(BM_LineStrokeStep64);

}  // namespace
