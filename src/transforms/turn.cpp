#include "transforms/turn.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dialogs/prompts.h"
#include "screen/rounding.h"
#include "transforms/resample.h"

namespace transforms {

using namespace screen;
using sheet::Sheet;

namespace {

struct Offset {
  int u, v;
};

// (u, v) turned clockwise on the screen (y grows downwards) by quarter
// quarter turns.
Offset turnQuarters(Offset o, int quarters) {
  switch (quarters & 3) {
    case 1:
      return {-o.v, o.u};
    case 2:
      return {-o.u, -o.v};
    case 3:
      return {o.v, -o.u};
    default:
      return o;
  }
}

// The pixel coordinate at twice / 2. A value halfway between two pixels is
// settled as a turn by a hair more than the quarter turns would settle it:
// by the direction the point moves as the angle grows (drift), and where it
// does not move to first order, by the pull towards the centre (the turned
// offset's opposite).
int halve(int twice, int drift, int offset) {
  if (twice % 2 == 0) return twice / 2;
  int direction = drift != 0 ? drift : -offset;
  return direction > 0 ? (twice + 1) / 2 : (twice - 1) / 2;
}

// Angles are held in single precision, as the program always held them.
double radians(int deg) { return static_cast<float>(deg * std::numbers::pi / 180.0); }

bool inside(int x, int y, int x1, int y1, int x2, int y2) {
  return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

}  // namespace

void exactTurn(Surface& s, const Sheet& g, int workY1, int deg) {
  const int quarters = deg / 90;
  // Twice the centre, so that offsets from it are whole numbers.
  const int sumX = g.cellX1 + g.cellX2, sumY = g.cellY1 + g.cellY2;
  for (int x = g.cellX1; x <= g.cellX2; ++x) {
    for (int y = g.cellY1; y <= g.cellY2; ++y) {
      const int c = getPixel(s, x, y);
      const Offset from{2 * x - sumX, 2 * y - sumY};
      const Offset to = turnQuarters(from, quarters);
      // The derivative of the turn with respect to the angle: the turned
      // offset turned a further quarter.
      const Offset drift = turnQuarters(to, 1);
      const int nx = halve(to.u + sumX, drift.u, to.u);
      const int ny = halve(to.v + sumY, drift.v, to.v);
      if (inside(nx, ny, g.cellX1, g.cellY1, g.cellX2, g.cellY2)) {
        setPixel(s, nx, ny + (workY1 - g.cellY1), c);
      }
    }
  }
}

void freeRotation(Surface& s, const Sheet& g, int workY1, int deg) {
  const double back = radians(360 - deg);
  const int workY2 = workY1 + g.frameHeight - 1;
  // The centre's halves are rounded in absolute screen coordinates.
  const int cx = roundEven(g.frameWidth / 2.0 + g.cellX1);
  const int cyCell = roundEven(g.frameHeight / 2.0 + g.cellY1);
  const int cyWork = roundEven(g.frameHeight / 2.0 + workY1);
  const int reach = roundEven(std::min(g.frameWidth, g.frameHeight) / 2.0);

  auto copy = [&](int tx, int ty, int sx, int sy) {
    if (inside(sx, sy, g.cellX1, g.cellY1, g.cellX2, g.cellY2) &&
        inside(tx, ty, g.cellX1, workY1, g.cellX2, workY2)) {
      setPixel(s, tx, ty, getPixel(s, sx, sy));
    }
  };
  for (int i = 0; i <= reach; ++i) {
    for (int j = 0; j <= reach; ++j) {
      const double a = i > 0 ? std::atan(static_cast<double>(j) / i) : std::numbers::pi / 2;
      const int d = roundEven(std::sqrt(static_cast<double>(i * i + j * j)));
      const int p = roundEven(d * std::cos(a + back));
      const int q = roundEven(d * std::sin(a + back));
      copy(cx + i, cyWork + j, cx + p, cyCell + q);
      copy(cx - i, cyWork - j, cx - p, cyCell - q);
      copy(cx + j, cyWork - i, cx + q, cyCell - p);
      copy(cx - j, cyWork + i, cx - q, cyCell + p);
    }
  }
}

void turnFrame(sheet::Workbench& bench, TurnMode mode) {
  Surface& s = bench.surface;
  const Sheet& g = bench.sheet;
  WorkCell work = openWorkCell(s, g);
  const int deg = mode == turnQuarter ? 90 : dialogs::askNumber(bench, "Enter degrees", 0, 360);
  fillBox(s, g.cellX1, work.y1, g.cellX2, work.y2, 0);
  if (deg == 90 || deg == 180 || deg == 270 || deg == 360) {
    exactTurn(s, g, work.y1, deg);
  } else {
    freeRotation(s, g, work.y1, deg);
  }
  closeWorkCell(s, g, work);
}

}  // namespace transforms
