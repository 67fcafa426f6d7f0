#include "transforms/resample.h"

#include <algorithm>
#include <array>
#include <vector>

#include "dialogs/prompts.h"
#include "screen/rounding.h"

namespace transforms {

using namespace screen;
using sheet::Sheet;

namespace {

// What each command asks and how its spans grow: +1 enlarges the axis by the
// factor on either side, -1 shrinks it, 0 keeps it.
struct Rule {
  const char* prompt;
  int maxFactor;
  int growX, growY;
  bool clearsWorkCell;
};

constexpr std::array<Rule, 6> rules = {{
    {"Enter scale factor (0 to 50)", 50, +1, +1, false},  // zoomIn
    {"Enter scale factor (0 to 30)", 30, -1, -1, true},   // zoomOut
    {"Enter squash factor (0 to 30)", 30, -1, 0, true},   // squashX
    {"Enter squash factor (0 to 30)", 30, 0, -1, true},   // squashY
    {"Enter strech factor (0 to 50)", 50, +1, 0, true},   // stretchX
    {"Enter strech factor (0 to 50)", 50, 0, +1, true},   // stretchY
}};

const Rule& ruleFor(Resampling kind) { return rules[static_cast<std::size_t>(kind)]; }

void resample(sheet::Workbench& bench, Resampling kind) {
  const Rule& rule = ruleFor(kind);
  Surface& s = bench.surface;
  const Sheet& g = bench.sheet;
  WorkCell work = openWorkCell(s, g);
  // Cleared before the question, so the work cell shows 0 while it is open.
  if (rule.clearsWorkCell) fillBox(s, g.cellX1, work.y1, g.cellX2, work.y2, 0);
  int factor = dialogs::askNumber(bench, rule.prompt, 0, rule.maxFactor);
  resampleFrame(s, g, work.y1, kind, factor);
  closeWorkCell(s, g, work);
}

}  // namespace

WorkCell openWorkCell(const Surface& s, const Sheet& g) {
  int offset = g.frameHeight + 1;
  if (g.cellY1 > g.lastCellY) offset = -offset;  // the last row uses the cell above
  WorkCell work{g.cellY1 + offset, g.cellY2 + offset, makeBlock(g.frameWidth, g.frameHeight)};
  getBlock(s, g.cellX1, work.y1, g.cellX2, work.y2, work.saved);
  return work;
}

void closeWorkCell(Surface& s, const Sheet& g, const WorkCell& work) {
  Block result = makeBlock(g.frameWidth, g.frameHeight);
  getBlock(s, g.cellX1, work.y1, g.cellX2, work.y2, result);
  putBlock(s, g.cellX1, work.y1, work.saved, opCopy);
  putBlock(s, g.cellX1, g.cellY1, result, opCopy);
}

Spans resampleSpans(Resampling kind, int factor, int frameWidth, int frameHeight) {
  const Rule& rule = ruleFor(kind);
  int dx = rule.growX * factor, dy = rule.growY * factor;
  return {-dx, frameWidth - 1 + dx, -dy, frameHeight - 1 + dy};
}

int sourceOffset(int i, int first, int last, int side) {
  // A one-pixel span has no spread to divide; it shows the middle.
  if (last == first) return (side - 1) / 2;
  return roundEven(static_cast<double>((side - 1) * (i - first)) / (last - first));
}

void resampleFrame(Surface& s, const Sheet& g, int workY1, Resampling kind, int factor) {
  const int w = g.frameWidth, h = g.frameHeight;
  const Spans sp = resampleSpans(kind, factor, w, h);
  if (sp.xLast < sp.xFirst || sp.yLast < sp.yFirst) return;
  // Only offsets inside the frame are drawn; each is visited once.
  const int i0 = std::max(sp.xFirst, 0), i1 = std::min(sp.xLast, w - 1);
  const int j0 = std::max(sp.yFirst, 0), j1 = std::min(sp.yLast, h - 1);
  std::vector<int> sourceRow(static_cast<std::size_t>(h));
  for (int j = j0; j <= j1; ++j) sourceRow[j] = sourceOffset(j, sp.yFirst, sp.yLast, h) * w;
  const std::uint8_t* source = blockPixels(ConstWords(g.undoBlock));
  for (int i = i0; i <= i1; ++i) {
    const int sx = sourceOffset(i, sp.xFirst, sp.xLast, w);
    for (int j = j0; j <= j1; ++j) setPixel(s, g.cellX1 + i, workY1 + j, source[sourceRow[j] + sx]);
  }
}

void zoomIn(sheet::Workbench& bench) { resample(bench, Resampling::zoomIn); }

void zoomOut(sheet::Workbench& bench) { resample(bench, Resampling::zoomOut); }

void squashFrame(sheet::Workbench& bench, Axis axis) {
  resample(bench, axis == Axis::horizontal ? Resampling::squashX : Resampling::squashY);
}

void stretchFrame(sheet::Workbench& bench, Axis axis) {
  resample(bench, axis == Axis::horizontal ? Resampling::stretchX : Resampling::stretchY);
}

}  // namespace transforms
