/*
 * Turns the mouse state of one poll into changes of the small image and keeps `undoBlock` and the
 * zoomed view in step. `toolHandler` picks the tool; line, box and circle carry a press from poll
 * to poll in their `StrokeRecord`. They draw on the surface, take the result into `undoBlock` and
 * redraw the view from there, while the fill edits `undoBlock` first and shows it afterwards.
 * `underCursorColour` has to follow these changes, since `eraseCursor` paints it into the cell the
 * cursor leaves.
 */
#include "editor/drawing_tools.h"

#include <cmath>

#include "editor/editor_view.h"
#include "screen/rounding.h"

namespace editor {

using namespace screen;
using sheet::Sheet;
using sheet::Workbench;

namespace {

// Forward and backward passes of the fill, each followed by a redraw.
constexpr int fillCycles = 6;

struct Point {
  int x, y;
};

// The cursor's pixel in the small image.
Point cursorPoint(const EditorState& e) {
  // The cursor is a grid corner, a multiple of `zoomScale`, so the division is exact: at scale 5,
  // cursorX 35 is column 7 and gives x 209.
  return {smallX + e.cursorX / e.zoomScale, smallY + e.cursorY / e.zoomScale};
}

bool onFirstPixel(const EditorState& e, const StrokeRecord& stroke) {
  return e.cursorX == stroke.strokeStartX && e.cursorY == stroke.strokeStartY;
}

void clipToSmallImage(Workbench& bench) {
  setClip(bench.surface, smallX, smallY, bench.sheet.frameWidth + smallX - 1,
          bench.sheet.frameHeight + smallY - 1);
}

void startStroke(Workbench& bench, const EditorState& e, StrokeRecord& stroke) {
  stroke.strokeActive = true;
  stroke.strokeStartX = e.cursorX;
  stroke.strokeStartY = e.cursorY;
  Point anchor = cursorPoint(e);
  stroke.anchorX = anchor.x;
  stroke.anchorY = anchor.y;
  // Read before the tool draws anything, so that a stroke ending on its first pixel can put this
  // colour back.
  stroke.anchorColour = getPixel(bench.surface, anchor.x, anchor.y);
  const Sheet& g = bench.sheet;
  stroke.strokeBackup.assign(static_cast<std::size_t>(g.blockWords), 0);
  getBlock(bench.surface, smallX, smallY, g.frameWidth + smallX - 1, g.frameHeight + smallY - 1,
           Words(stroke.strokeBackup));
}

void putBackup(Workbench& bench, const StrokeRecord& stroke) {
  putBlock(bench.surface, smallX, smallY, ConstWords(stroke.strokeBackup), 0, opCopy);
}

// A box or circle stroke's step: the small image from the backup, the shape
// drawn to the cursor's point cut to the small image, the view redrawn.
template <typename Shape>
void redrawClipped(Workbench& bench, EditorState& e, const StrokeRecord& stroke, Shape shape) {
  putBackup(bench, stroke);
  hidePointer(bench);
  clipToSmallImage(bench);
  shape(cursorPoint(e));
  // The clip must be gone before the view is redrawn: it lies wholly beside the zoomed view, so
  // the cells would be cut away.
  clearClip(bench.surface);
  takeSmallImage(bench);
  drawZoomedImage(bench, e);
  readUnderCursor(bench, e);
  showPointer(bench);
}

void pencil(Workbench& bench, EditorState& e) {
  if (bench.mouse.mouseButtons != 1) return;
  // `plotAtCursor` does not touch the view; the zoomed cell gets its new colour from `eraseCursor`
  // when the cursor moves on.
  e.underCursorColour = e.drawColour;
  plotAtCursor(bench, e);
}

void line(Workbench& bench, EditorState& e) {
  StrokeRecord& stroke = e.tools.line;
  MouseState& m = bench.mouse;
  if (m.mouseButtons == 1 && !stroke.strokeActive) {
    startStroke(bench, e, stroke);
    hidePointer(bench);
    fillCursorCell(bench, e);
    showPointer(bench);
  }
  if (m.mouseButtons == 1 && cursorMoved(e)) {
    hidePointer(bench);
    // Starting from the backup removes the line of the previous move; without it the lines would
    // fan out from the anchor.
    putBackup(bench, stroke);
    Point to = cursorPoint(e);
    drawLine(bench.surface, stroke.anchorX, stroke.anchorY, to.x, to.y, e.drawColour);
    // A line from a pixel to itself leaves the frame as it was.
    if (onFirstPixel(e, stroke)) {
      setPixel(bench.surface, stroke.anchorX, stroke.anchorY, stroke.anchorColour);
    }
    takeSmallImage(bench);
    drawZoomedImage(bench, e);
    showPointer(bench);
  }
  // Reads the buttons again, so that a release during the drawing ends the stroke in this poll;
  // `m` refers to the bench's own state.
  mouseService(bench, mouseRead);
  if (m.mouseButtons == 0 && stroke.strokeActive) {
    hidePointer(bench);
    // The cell may show the cursor colour by now, so its picture colour is worked out from where
    // the stroke ended, not read from the screen.
    e.underCursorColour = onFirstPixel(e, stroke) ? stroke.anchorColour : e.drawColour;
    showPointer(bench);
    stroke.strokeActive = false;
  }
}

void box(Workbench& bench, EditorState& e, bool filled) {
  StrokeRecord& stroke = e.tools.box;
  MouseState& m = bench.mouse;
  if (m.mouseButtons == 1 && !stroke.strokeActive) startStroke(bench, e, stroke);
  if (m.mouseButtons == 1 && cursorMoved(e)) {
    redrawClipped(bench, e, stroke, [&](Point to) {
      if (filled) {
        fillBox(bench.surface, stroke.anchorX, stroke.anchorY, to.x, to.y, e.drawColour);
      } else {
        drawBox(bench.surface, stroke.anchorX, stroke.anchorY, to.x, to.y, e.drawColour);
      }
    });
  }
  mouseService(bench, mouseRead);
  if (m.mouseButtons == 0) {
    // A shape drawn back to its first pixel is taken away here, and a click without a drag leaves
    // the frame unchanged.
    if (stroke.strokeActive && onFirstPixel(e, stroke)) {
      setPixel(bench.surface, stroke.anchorX, stroke.anchorY, stroke.anchorColour);
      takeSmallImage(bench);
      e.underCursorColour = stroke.anchorColour;
      hidePointer(bench);
      drawZoomedImage(bench, e);
      showPointer(bench);
    }
    stroke.strokeActive = false;
  }
}

void circle(Workbench& bench, EditorState& e, bool filled) {
  StrokeRecord& stroke = e.tools.circle;
  MouseState& m = bench.mouse;
  if (m.mouseButtons == 1 && !stroke.strokeActive) startStroke(bench, e, stroke);
  if (m.mouseButtons == 1 && cursorMoved(e)) {
    redrawClipped(bench, e, stroke, [&](Point to) {
      int r = circleRadius(to.x - stroke.anchorX, to.y - stroke.anchorY);
      drawCircle(bench.surface, stroke.anchorX, stroke.anchorY, r, e.drawColour);
      // The fill stops at the outline and at the clip: a circle cut by the
      // frame's edge fills up to the edge.
      if (filled) floodFill(bench.surface, stroke.anchorX, stroke.anchorY, e.drawColour);
    });
  }
  mouseService(bench, mouseRead);
  if (m.mouseButtons == 0) {
    if (stroke.strokeActive && onFirstPixel(e, stroke)) {
      hidePointer(bench);
      setPixel(bench.surface, stroke.anchorX, stroke.anchorY, stroke.anchorColour);
      takeSmallImage(bench);
      showPointer(bench);
      e.underCursorColour = stroke.anchorColour;
    }
    stroke.strokeActive = false;
  }
}

// Every target-coloured neighbour of a drawColour pixel takes drawColour at
// once, so a pixel changed here spreads further when the pass reaches it.
void spreadFrom(std::uint8_t* frame, int fw, int fh, int r, int c, int colour, int target) {
  if (frame[r * fw + c] != colour) return;
  auto take = [&](int rr, int cc) {
    std::uint8_t& p = frame[rr * fw + cc];
    if (p == target) p = static_cast<std::uint8_t>(colour);
  };
  if (r > 0) take(r - 1, c);
  if (c < fw - 1) take(r, c + 1);
  if (r < fh - 1) take(r + 1, c);
  if (c > 0) take(r, c - 1);
}

void fill(Workbench& bench, EditorState& e) {
  MouseState& m = bench.mouse;
  if (m.mouseButtons != 1) return;
  Sheet& g = bench.sheet;
  // Taken before the first pixel changes, so Undo brings back the frame from before this fill.
  takeRestorePoint(bench, e);
  takeSmallImage(bench);
  int rememberedX = e.cursorX, rememberedY = e.cursorY;
  int target = e.underCursorColour;
  hidePointer(bench);
  eraseCursor(bench, e, e.prevCursorX, e.prevCursorY);
  waitRelease(bench);

  const int fw = g.frameWidth, fh = g.frameHeight;
  std::uint8_t* frame = blockPixels(Words(g.undoBlock));
  fillCursorCell(bench, e);
  frame[(e.cursorY / e.zoomScale) * fw + e.cursorX / e.zoomScale] =
      static_cast<std::uint8_t>(e.drawColour);
  showSmallImage(bench);
  // Reading order carries the colour right and down through a whole run in one pass, the reverse
  // order left and up; a path that doubles back needs further cycles. The count is fixed, and no
  // pass is checked for changes.
  for (int cycle = 0; cycle < fillCycles; ++cycle) {
    for (int r = 0; r < fh; ++r) {
      for (int c = 0; c < fw; ++c) spreadFrom(frame, fw, fh, r, c, e.drawColour, target);
    }
    for (int r = fh - 1; r >= 0; --r) {
      for (int c = fw - 1; c >= 0; --c) spreadFrom(frame, fw, fh, r, c, e.drawColour, target);
    }
    drawZoomedImage(bench, e);
  }
  showSmallImage(bench);

  e.cursorX = rememberedX;
  e.cursorY = rememberedY;
  // Has to come before `drawCursor`, or the cursor colour would be read as the picture's.
  readUnderCursor(bench, e);
  drawCursor(bench, e);
  showPointer(bench);
  // The pointer returns to where it was when this poll began, wherever it went while the release
  // was awaited.
  m.mouseX = e.prevMouseX;
  m.mouseY = e.prevMouseY;
  mouseService(bench, mouseSetPosition);
}

}  // namespace

int circleRadius(int dx, int dy) {
  double vertical = 1.2 * dy;
  // For dx 3, dy 4 the vertical part is 4.8 and the length about 5.66, rounded to 6 and lowered to
  // 5. Lengths 2 and 3 both give radius 2.
  int r = roundEven(std::sqrt(dx * dx + vertical * vertical));
  return r > 2 ? r - 1 : r;
}

void toolHandler(Workbench& bench, EditorState& e, int tool) {
  switch (tool) {
    case toolPencil:
      pencil(bench, e);
      break;
    case toolLine:
      line(bench, e);
      break;
    case toolBox:
    case toolFilledBox:
      box(bench, e, tool == toolFilledBox);
      break;
    case toolCircle:
    case toolFilledCircle:
      circle(bench, e, tool == toolFilledCircle);
      break;
    case toolFill:
      fill(bench, e);
      break;
    default:
      break;
  }
}

void undoToRestorePoint(Workbench& bench, EditorState& e) {
  if (bench.mouse.mouseButtons != 1) return;
  waitRelease(bench);
  hidePointer(bench);
  // The restore point itself is kept, so a second Undo gives the same frame.
  putBlock(bench.surface, smallX, smallY, ConstWords(e.restorePoint), 0, opCopy);
  takeSmallImage(bench);
  drawZoomedImage(bench, e);
  readUnderCursor(bench, e);
  showPointer(bench);
}

void shiftImage(Workbench& bench, EditorState& e, int direction) {
  Sheet& g = bench.sheet;
  Surface& s = bench.surface;
  takeSmallImage(bench);
  Block strip(g.undoBlock.size()), rest(g.undoBlock.size());
  const int x1 = smallX, x2 = g.frameWidth + smallX - 1, y1 = smallY,
            y2 = g.frameHeight + smallY - 1;
  // The row or column pushed out at one edge and the rest, both taken before
  // either is put back.
  struct Pieces {
    int stripX1, stripY1, stripX2, stripY2;
    int restX1, restY1, restX2, restY2;
    int stripToX, stripToY, restToX, restToY;
  };
  Pieces p;
  switch (direction) {
    case shiftLeft:
      // The values are strip source, rest source, strip target, rest target. At frame width 16,
      // column 202 goes to 217, and columns 203 to 217 move to 202 to 216.
      p = {x1, y1, x1, y2, x1 + 1, y1, x2, y2, x2, y1, x1, y1};
      break;
    case shiftUp:
      p = {x1, y1, x2, y1, x1, y1 + 1, x2, y2, x1, y2, x1, y1};
      break;
    case shiftRight:
      p = {x2, y1, x2, y2, x1, y1, x2 - 1, y2, x1, y1, x1 + 1, y1};
      break;
    case shiftDown:
      p = {x1, y2, x2, y2, x1, y1, x2, y2 - 1, x1, y1, x1, y1 + 1};
      break;
    default:
      return;
  }
  getBlock(s, p.stripX1, p.stripY1, p.stripX2, p.stripY2, Words(strip));
  getBlock(s, p.restX1, p.restY1, p.restX2, p.restY2, Words(rest));
  putBlock(s, p.stripToX, p.stripToY, strip, opCopy);
  putBlock(s, p.restToX, p.restToY, rest, opCopy);
  takeSmallImage(bench);
  drawZoomedImage(bench, e);
  // The cursor's cell may now show another colour; with the old one kept, the next `eraseCursor`
  // would paint a wrong pixel into the view.
  readUnderCursor(bench, e);
}

}  // namespace editor
