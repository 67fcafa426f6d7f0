/*
 * Runs the colour view as a loop of its own: enterView stores the sheet and draws the view,
 * viewPoll handles input until it returns false, and leaveView brings the sheet back. The frame
 * being changed is the sheet's undoBlock, while entryFrame keeps the copy for restore. A selection
 * and a pick meet in underCursorColour, the colour that the next pick replaces.
 */
#include "editor/colour_replace.h"

#include "dialogs/info_boxes.h"
#include "dialogs/text.h"
#include "editor/builtin_pictures.h"
#include "editor/editor_view.h"

namespace editor {

using namespace screen;
using sheet::Sheet;
using sheet::Workbench;

namespace {

constexpr int restoreX = 225, restoreY = 70;
constexpr int swatchX = 200, swatchY = 92, swatchSpan = 96;
constexpr int swatchTextX = 200, swatchTextY = 189;

bool within(int v, int low, int high) { return low <= v && v <= high; }

// The selection mark on the grid lines of the zoomed pixel at (x, y).
void drawMark(Workbench& bench, const EditorState& e, int x, int y, int colour) {
  // The box is zoomScale + 1 pixels wide, so it covers the grid lines on both sides and
  // neighbouring marks share a line.
  drawBox(bench.surface, x, y, x + e.zoomScale, y + e.zoomScale, colour);
}

void enterView(Workbench& bench, EditorState& e) {
  Sheet& g = bench.sheet;
  Surface& s = bench.surface;
  ColourViewState& v = e.colourView;
  v.entryFrame.assign(g.undoBlock.size(), 0);
  // The cell is copied off the screen, so this must come before clearScreen; so must storeSheet.
  getBlock(s, g.cellX1, g.cellY1, g.cellX2, g.cellY2, Words(v.entryFrame));
  v.swatchText.clear();
  sheet::storeSheet(s, g);
  clearScreen(s);
  putBlock(s, restoreX, restoreY, e.pictures.restoreButton, opCopy);
  setZoomLayout(e, g, colourViewSpan);
  drawZoomGrid(bench, e);
  drawZoomedImage(bench, e);
  e.cursorX = e.cursorY = 0;
  showSmallImage(bench);
  drawBox(s, swatchX - 1, swatchY - 1, swatchX + swatchSpan + 1, swatchY + swatchSpan + 1, 0);
  drawSwatch(s, swatchX, swatchY);
  drawMark(bench, e, e.cursorX, e.cursorY, 15);
  readUnderCursor(bench, e);
  // The cursor position lies on the grid lines; adding 1 gives a point inside the zoomed pixel.
  showColour(bench, e, e.cursorX + 1, e.cursorY + 1);
  showPointer(bench);
  dialogs::infoBox(bench, 4);
  hidePointer(bench);
  // The position is kept before the pointer is moved to the first zoomed pixel, since the next
  // lines overwrite it.
  e.entryMouseX = bench.mouse.mouseX;
  e.entryMouseY = bench.mouse.mouseY;
  bench.mouse.mouseX = e.zoomScale;
  bench.mouse.mouseY = e.zoomScale;
  mouseService(bench, mouseSetPosition);
  showPointer(bench);
  e.frameOnScreen = true;
}

void select(Workbench& bench, EditorState& e) {
  hidePointer(bench);
  e.prevCursorX = e.cursorX;
  e.prevCursorY = e.cursorY;
  locateCursor(bench, e);
  showColour(bench, e, e.cursorX + 1, e.cursorY + 1);
  readUnderCursor(bench, e);
  // The old mark goes first: on a neighbouring pixel it shares a grid line with the new one, and
  // on the same pixel it would wipe the new mark out.
  drawMark(bench, e, e.prevCursorX, e.prevCursorY, 8);
  drawMark(bench, e, e.cursorX, e.cursorY, 15);
  showPointer(bench);
  waitRelease(bench);
}

void restore(Workbench& bench, EditorState& e) {
  waitRelease(bench);
  hidePointer(bench);
  // The entry frame goes onto the screen first, because takeSmallImage works from the small image
  // shown there.
  putBlock(bench.surface, smallX, smallY, ConstWords(e.colourView.entryFrame), 0, opCopy);
  takeSmallImage(bench);
  drawZoomedImage(bench, e);
  readUnderCursor(bench, e);
  showColour(bench, e, e.cursorX + 1, e.cursorY + 1);
  showPointer(bench);
}

void showSwatchColour(Workbench& bench, EditorState& e) {
  std::string& text = e.colourView.swatchText;
  hidePointer(bench);
  // Text has a transparent background, so the old one is erased by drawing it in colour 0 while
  // swatchText still holds it.
  dialogs::drawText(bench.surface, "Color" + text, swatchTextX, swatchTextY, 0);
  text =
      " " + std::to_string(getPixel(bench.surface, bench.mouse.mouseX - 1, bench.mouse.mouseY - 1));
  dialogs::drawText(bench.surface, "Color" + text, swatchTextX, swatchTextY, 7);
  showPointer(bench);
}

// The colour under the pointer once the button is up replaces the selected
// colour everywhere in the frame.
void pick(Workbench& bench, EditorState& e) {
  waitRelease(bench);
  hidePointer(bench);
  // Read with the pointer hidden, so that its own image cannot be taken for the colour.
  int colour = getPixel(bench.surface, bench.mouse.mouseX, bench.mouse.mouseY);
  // Released off the screen's right edge (x 320): there is no colour to pick.
  if (colour >= 0) {
    e.drawColour = colour;
    Sheet& g = bench.sheet;
    std::uint8_t* frame = blockPixels(Words(g.undoBlock));
    for (int i = 0; i < g.frameWidth * g.frameHeight; ++i) {
      // With 4 selected and 12 picked, every 4 becomes 12. Pixels that were 12 already can no
      // longer be told apart, and a later pick changes them too; only restore separates them
      // again.
      if (frame[i] == e.underCursorColour) frame[i] = static_cast<std::uint8_t>(e.drawColour);
    }
    putBlock(bench.surface, smallX, smallY, ConstWords(g.undoBlock), 0, opCopy);
    drawZoomedImage(bench, e);
    // The selected pixel now has the new colour, so a second pick without a new selection carries
    // on from it: 4 to 12, then 12 to 9.
    e.underCursorColour = e.drawColour;
    showColour(bench, e, e.cursorX + 1, e.cursorY + 1);
  }
  showPointer(bench);
}

// One poll of the view; false when the user leaves.
bool viewPoll(Workbench& bench, EditorState& e) {
  MouseState& m = bench.mouse;
  // Copied before readKey because m refers to the live mouse state; the comparison below then
  // redraws the colour text only when the pointer has moved.
  int lastX = m.mouseX, lastY = m.mouseY;
  int code = readKey(bench);
  if (within(m.mouseX, 0, e.zoomWidth) && within(m.mouseY, 0, e.zoomHeight) &&
      m.mouseButtons == 1) {
    select(bench, e);
  }
  if (clickOnSmallImage(bench)) {
    waitRelease(bench);
    return false;
  }
  if (within(m.mouseX, restoreX, restoreX + restoreWidth) &&
      within(m.mouseY, restoreY, restoreY + restoreHeight) && m.mouseButtons == 1) {
    restore(bench, e);
  }
  if (within(m.mouseX, swatchX, swatchX + swatchSpan) &&
      within(m.mouseY, swatchY, swatchY + swatchSpan)) {
    if (m.mouseX != lastX || m.mouseY != lastY) showSwatchColour(bench, e);
    if (m.mouseButtons == 1) pick(bench, e);
  }
  // Code 2 is the only key code that ends the view.
  return code != 2;
}

void leaveView(Workbench& bench, EditorState& e) {
  // Waits first, so that a button still held down does not act on the sheet once it is back.
  waitRelease(bench);
  e.frameOnScreen = false;
  hidePointer(bench);
  putBackSheet(bench, e);
  showPointer(bench);
  // The copy serves one visit only; enterView takes a new one each time.
  e.colourView.entryFrame.clear();
}

}  // namespace

void replaceColour(Workbench& bench, EditorState& e) {
  enterView(bench, e);
  while (viewPoll(bench, e)) {
  }
  leaveView(bench, e);
}

}  // namespace editor
