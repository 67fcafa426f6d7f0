/*
 * Runs the resize screen as a loop that edits one local ResizeCut and redraws the view from it
 * after each press. Screen points become a ResizeControl through resizeControlAt, changeCut moves
 * the matching value, and rowValue reads it back for the panel. Until Apply the sheet's sizes stay
 * untouched, so cancelling needs only a redraw. Apply reads the uncut frames back from the screen,
 * which makes the order of its drawing and layout steps matter.
 */
#include "transforms/sheet_resize.h"

#include <algorithm>
#include <string>

#include "dialogs/text.h"
#include "screen/input.h"
#include "screen/timers.h"
#include "transforms/spin_buttons.h"

namespace transforms {

using namespace screen;

namespace {

// The view window, where the frame is shown from its top-left pixel on.
constexpr int viewX1 = 80, viewY1 = 50, viewX2 = 145, viewY2 = 115;
constexpr int frameX = viewX1 + 1, frameY = viewY1 + 1;
constexpr int panelX1 = 146, panelX2 = 245;
constexpr int applyX1 = 196, applyY1 = 94, applyX2 = 241, applyY2 = 106;
constexpr int sizeTextX = 148, sizeTextY = 107;
constexpr int pointerStartX = 187, pointerStartY = 100;  // the middle of Frame up

constexpr int repeatSlot = 1;
constexpr float repeatSeconds = 0.15f;

// A row of the panel: its label above, then its spin buttons
// (spin_buttons.h).
struct ControlRow {
  const char* label;
  int x, y;  // top-left corner of the down button
  ResizeControl down, up;
};

constexpr int rowHeight = 8;

constexpr ControlRow controlRows[] = {
    {"X1 ", 148, 60, ResizeControl::x1Down, ResizeControl::x1Up},
    {"X2 ", 148, 78, ResizeControl::x2Down, ResizeControl::x2Up},
    {"Frame", 148, 96, ResizeControl::frameDown, ResizeControl::frameUp},
    {"Y1", 196, 60, ResizeControl::y1Down, ResizeControl::y1Up},
    {"Y2", 196, 78, ResizeControl::y2Down, ResizeControl::y2Up},
};

// The down control identifies the row. Frame takes the default, so a new row without its own case
// would show previewFrame.
int rowValue(const ResizeCut& cut, const ControlRow& r) {
  switch (r.down) {
    case ResizeControl::x1Down:
      return cut.cropX1;
    case ResizeControl::x2Down:
      return cut.cropX2;
    case ResizeControl::y1Down:
      return cut.cropY1;
    case ResizeControl::y2Down:
      return cut.cropY2;
    default:
      return cut.previewFrame;
  }
}

void drawValue(Surface& s, const ControlRow& r, int value, int colour) {
  drawSpinValue(s, r.x, r.y, std::to_string(value), colour);
}

void drawSizeText(Surface& s, const ResizeCut& cut, int colour) {
  std::string text = std::to_string(cut.newWidth()) + "X" + std::to_string(cut.newHeight());
  dialogs::drawText(s, text, sizeTextX, sizeTextY, colour);
}

void drawPanel(Surface& s, const ResizeCut& cut) {
  fillBox(s, viewX1, viewY1, viewX2, viewY2, 0);
  drawBox(s, viewX1, viewY1, viewX2, viewY2, 7);
  fillBox(s, panelX1, viewY1, panelX2, viewY2, 0);
  drawBox(s, panelX1, viewY1, panelX2, viewY2, 7);
  for (const ControlRow& r : controlRows) {
    dialogs::drawText(s, r.label, r.x, r.y - rowHeight, 7);
    drawSpinButtons(s, r.x, r.y);
    drawValue(s, r, rowValue(cut, r), 7);
  }
  drawBox(s, applyX1, applyY1, applyX2, applyY2, 8);
  dialogs::drawText(s, "Apply", applyX1 + 2, applyY1 + 2, 7);
  drawSizeText(s, cut, 7);
}

// The box lies one pixel outside the cut, so it covers no kept pixel. With cropX1 0 and cropX2 15
// its sides are at 80 and 97, around frame columns 81 to 96.
void drawCutOutline(Surface& s, const ResizeCut& cut, int cursorColour) {
  drawBox(s, viewX1 + cut.cropX1, viewY1 + cut.cropY1, viewX1 + 2 + cut.cropX2,
          viewY1 + 2 + cut.cropY2, cursorColour);
}

void drawFrameOutline(Surface& s, const sheet::Sheet& g) {
  drawBox(s, viewX1, viewY1, frameX + g.frameWidth, frameY + g.frameHeight, 1);
}

// opXor shows the true colours only over colour 0, so the view must be cleared first. Where an
// outline already crosses the frame, the two colours mix.
void putPreview(Surface& s, const sheet::Sheet& g, const ResizeCut& cut) {
  putBlock(s, frameX, frameY, g.sheetStore,
           static_cast<std::size_t>(cut.previewFrame) * g.blockWords, opXor);
}

// Cuts every frame of the sheet and lays the sheet out again for the cut's
// size; the frames keep their numbers and the new cells beyond them are blank.
void applyCut(sheet::Workbench& bench, const ResizeCut& cut) {
  sheet::Sheet& g = bench.sheet;
  Surface& s = bench.surface;
  // The view and panel still cover part of the sheet, so the uncut sheet is shown again before its
  // frames are read from the screen.
  clearScreen(s);
  showSheet(s, g);

  const int newWidth = cut.newWidth(), newHeight = cut.newHeight();
  const std::size_t words = blockWordsFor(newWidth, newHeight);
  Block cuts(words * g.frameCount + 2, 0);
  // All cuts are read before the sizes change, since frameOrigin must still give the old cells.
  // Cut k starts at word k * words, counted in blocks of the new size.
  for (int k = 0; k < g.frameCount; ++k) {
    const sheet::CellCorner at = sheet::frameOrigin(g, k);
    getBlock(s, at.x + cut.cropX1, at.y + cut.cropY1, at.x + cut.cropX2, at.y + cut.cropY2, cuts,
             static_cast<std::size_t>(k) * words);
  }

  const int oldFrameCount = g.frameCount;
  g.frameWidth = newWidth;
  g.frameHeight = newHeight;
  clearScreen(s);
  sheet::layoutSheet(g);
  sheet::drawGrid(s, g);

  // The new layout can hold another number of cells. Only frames that existed before have a cut to
  // put, so the smaller count limits the loop.
  for (int k = 0; k < std::min(g.frameCount, oldFrameCount); ++k) {
    const sheet::CellCorner at = sheet::frameOrigin(g, k);
    putBlock(s, at.x, at.y, cuts, static_cast<std::size_t>(k) * words, opCopy);
  }
}

// Puts the sheet back as it was before the screen opened.
void restoreSheet(sheet::Workbench& bench) {
  showSheet(bench.surface, bench.sheet);
  sheet::drawGrid(bench.surface, bench.sheet);
}

bool inside(int x, int y, int x1, int y1, int x2, int y2) {
  return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

}  // namespace

ResizeCut wholeFrame(const sheet::Sheet& g, int cellIndex) {
  ResizeCut cut;
  cut.cropX2 = g.frameWidth - 1;
  cut.cropY2 = g.frameHeight - 1;
  // The inner max keeps the upper limit at 0 when frameCount is 0, as std::clamp needs its limits
  // in order.
  cut.previewFrame = std::clamp(cellIndex, 0, std::max(g.frameCount - 1, 0));
  return cut;
}

ResizeControl resizeControlAt(int x, int y) {
  for (const ControlRow& r : controlRows) {
    const int button = spinButtonAt(r.x, r.y, x, y);
    if (button != 0) return button < 0 ? r.down : r.up;
  }
  if (inside(x, y, applyX1, applyY1, applyX2, applyY2)) return ResizeControl::apply;
  return ResizeControl::none;
}

// Each edge is limited by the opposite edge on one side and by the frame on the other. In a frame
// 16 wide with cropX2 at 15, cropX1 stops at 13, which leaves columns 13 to 15. A press at a limit
// changes nothing.
void changeCut(ResizeCut& cut, ResizeControl control, const sheet::Sheet& g) {
  switch (control) {
    case ResizeControl::x1Down:
      cut.cropX1 = std::max(cut.cropX1 - 1, 0);
      break;
    case ResizeControl::x1Up:
      cut.cropX1 = std::min(cut.cropX1 + 1, cut.cropX2 - 2);
      break;
    case ResizeControl::x2Down:
      cut.cropX2 = std::max(cut.cropX2 - 1, cut.cropX1 + 2);
      break;
    case ResizeControl::x2Up:
      cut.cropX2 = std::min(cut.cropX2 + 1, g.frameWidth - 1);
      break;
    case ResizeControl::y1Down:
      cut.cropY1 = std::max(cut.cropY1 - 1, 0);
      break;
    case ResizeControl::y1Up:
      cut.cropY1 = std::min(cut.cropY1 + 1, cut.cropY2 - 2);
      break;
    case ResizeControl::y2Down:
      cut.cropY2 = std::max(cut.cropY2 - 1, cut.cropY1 + 2);
      break;
    case ResizeControl::y2Up:
      cut.cropY2 = std::min(cut.cropY2 + 1, g.frameHeight - 1);
      break;
    case ResizeControl::frameDown:
      cut.previewFrame = std::max(cut.previewFrame - 1, 0);
      break;
    case ResizeControl::frameUp:
      cut.previewFrame = std::min(cut.previewFrame + 1, g.frameCount - 1);
      break;
    default:
      break;
  }
}

void resizeSheet(sheet::Workbench& bench, int cellIndex) {
  sheet::Sheet& g = bench.sheet;
  Surface& s = bench.surface;
  MouseState& mouse = bench.mouse;
  const int cursorColour = bench.settings.cursorColour;

  ResizeCut cut = wholeFrame(g, cellIndex);
  drawPanel(s, cut);
  mouse.mouseX = pointerStartX;
  mouse.mouseY = pointerStartY;
  mouseService(bench, mouseSetPosition);
  showPointer(bench);
  putPreview(s, g, cut);
  drawCutOutline(s, cut, cursorColour);
  drawFrameOutline(s, g);

  for (bool done = false; !done;) {
    // Taken before readKey, so a left button that is down afterwards but was not here counts as a
    // new press and acts at once.
    const bool heldAtStart = mouse.mouseButtons != 0;
    // With no button held the repeat waits for nothing: its slot is left
    // idle, so that a new press starts its period afresh.
    if (!heldAtStart) resetInterval(bench, repeatSlot);
    const int code = readKey(bench);
    if (code == keyEsc) {
      hidePointer(bench);
      restoreSheet(bench);
      break;
    }
    if ((mouse.mouseButtons & 1) == 0) continue;
    // Asked for a new press as well, so that its repeat period starts; only a button already held
    // must wait for the answer 1.
    const int repeat = intervalElapsed(bench, repeatSlot, repeatSeconds);
    if (heldAtStart && repeat != 1) continue;

    hidePointer(bench);
    const ResizeCut before = cut;
    const int x = mouse.mouseX, y = mouse.mouseY;
    const ResizeControl control = resizeControlAt(x, y);
    // At most one row matches. Its old value is erased before changeCut, because afterwards the
    // number to erase is gone.
    for (const ControlRow& r : controlRows) {
      if (control != r.down && control != r.up) continue;
      drawValue(s, r, rowValue(cut, r), 0);
      changeCut(cut, control, g);
      drawValue(s, r, rowValue(cut, r), 7);
    }
    if (control == ResizeControl::apply) {
      applyCut(bench, cut);
      break;
    }

    showPointer(bench);
    // Without this clearing, putPreview's opXor would mix the last picture and outlines into the
    // new one.
    fillBox(s, frameX, frameY, viewX2 - 1, viewY2 - 1, 0);
    drawCutOutline(s, cut, cursorColour);
    drawFrameOutline(s, g);
    putPreview(s, g, cut);
    // The size text is erased with the old cut's numbers, which is why a copy was kept.
    drawSizeText(s, before, 0);
    drawSizeText(s, cut, 7);

    if (x > viewX1 && x < viewX2 && y > viewY1 && y < viewY2) {
      hidePointer(bench);
      restoreSheet(bench);
      done = true;
    }
  }
  // All exits meet here, so the press that ended the screen is over and waiting keys are dropped
  // before the caller goes on.
  waitRelease(bench);
  flushKeyboard(bench);
}

}  // namespace transforms
