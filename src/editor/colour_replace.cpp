#include "editor/colour_replace.h"

#include "dialogs/info_boxes.h"
#include "dialogs/text.h"
#include "editor/pixel_editor.h"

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
void drawMark(Workbench& w, const EditorState& e, int x, int y, int colour) {
  drawBox(w.surface, x, y, x + e.zoomScale, y + e.zoomScale, colour);
}

void enterView(Workbench& w, EditorState& e) {
  Sheet& g = w.sheet;
  Surface& s = w.surface;
  ColourViewState& v = e.colourView;
  v.entryFrame.assign(g.undoBlock.size(), 0);
  getBlock(s, g.cellX1, g.cellY1, g.cellX2, g.cellY2, Words(v.entryFrame));
  v.swatchText.clear();
  sheet::storeSheet(s, g);
  clearScreen(s);
  putBlock(s, restoreX, restoreY, e.pictures.restoreButton, opCopy);
  setZoomLayout(e, g, colourViewSpan);
  drawZoomGrid(w, e);
  drawZoomedImage(w, e);
  e.cursorX = e.cursorY = 0;
  showSmallImage(w);
  drawBox(s, swatchX - 1, swatchY - 1, swatchX + swatchSpan + 1, swatchY + swatchSpan + 1, 0);
  drawSwatch(s, swatchX, swatchY);
  drawMark(w, e, e.cursorX, e.cursorY, 15);
  readUnderCursor(w, e);
  showColour(w, e, e.cursorX + 1, e.cursorY + 1);
  showPointer(w);
  dialogs::infoBox(w, 4);
  hidePointer(w);
  e.entryMouseX = w.mouse.mouseX;
  e.entryMouseY = w.mouse.mouseY;
  w.mouse.mouseX = e.zoomScale;
  w.mouse.mouseY = e.zoomScale;
  mouseService(w, mouseSetPosition);
  showPointer(w);
}

void select(Workbench& w, EditorState& e) {
  hidePointer(w);
  e.prevCursorX = e.cursorX;
  e.prevCursorY = e.cursorY;
  locateCursor(w, e);
  showColour(w, e, e.cursorX + 1, e.cursorY + 1);
  readUnderCursor(w, e);
  drawMark(w, e, e.prevCursorX, e.prevCursorY, 8);
  drawMark(w, e, e.cursorX, e.cursorY, 15);
  showPointer(w);
  waitRelease(w);
}

void restore(Workbench& w, EditorState& e) {
  waitRelease(w);
  hidePointer(w);
  putBlock(w.surface, smallX, smallY, ConstWords(e.colourView.entryFrame), 0, opCopy);
  takeSmallImage(w);
  drawZoomedImage(w, e);
  readUnderCursor(w, e);
  showColour(w, e, e.cursorX + 1, e.cursorY + 1);
  showPointer(w);
}

void showSwatchColour(Workbench& w, EditorState& e) {
  std::string& text = e.colourView.swatchText;
  hidePointer(w);
  dialogs::drawText(w.surface, "Color" + text, swatchTextX, swatchTextY, 0);
  text = " " + std::to_string(getPixel(w.surface, w.mouse.mouseX - 1, w.mouse.mouseY - 1));
  dialogs::drawText(w.surface, "Color" + text, swatchTextX, swatchTextY, 7);
  showPointer(w);
}

// The colour under the pointer once the button is up replaces the selected
// colour everywhere in the frame.
void pick(Workbench& w, EditorState& e) {
  waitRelease(w);
  hidePointer(w);
  int colour = getPixel(w.surface, w.mouse.mouseX, w.mouse.mouseY);
  // Released off the screen's right edge (x 320): there is no colour to pick.
  if (colour >= 0) {
    e.drawColour = colour;
    Sheet& g = w.sheet;
    std::uint8_t* frame = blockPixels(Words(g.undoBlock));
    for (int i = 0; i < g.frameWidth * g.frameHeight; ++i) {
      if (frame[i] == e.underCursorColour) frame[i] = static_cast<std::uint8_t>(e.drawColour);
    }
    putBlock(w.surface, smallX, smallY, ConstWords(g.undoBlock), 0, opCopy);
    drawZoomedImage(w, e);
    e.underCursorColour = e.drawColour;
    showColour(w, e, e.cursorX + 1, e.cursorY + 1);
  }
  showPointer(w);
}

// One poll of the view; false when the user leaves.
bool viewPoll(Workbench& w, EditorState& e) {
  MouseState& m = w.mouse;
  int lastX = m.mouseX, lastY = m.mouseY;
  int code = readKey(w);
  if (within(m.mouseX, 0, e.zoomWidth) && within(m.mouseY, 0, e.zoomHeight) &&
      m.mouseButtons == 1) {
    select(w, e);
  }
  if (within(m.mouseX, 201, w.sheet.frameWidth + 201) && within(m.mouseY, 0, w.sheet.frameHeight) &&
      m.mouseButtons == 1) {
    waitRelease(w);
    return false;
  }
  if (within(m.mouseX, restoreX, restoreX + restoreWidth) &&
      within(m.mouseY, restoreY, restoreY + restoreHeight) && m.mouseButtons == 1) {
    restore(w, e);
  }
  if (within(m.mouseX, swatchX, swatchX + swatchSpan) &&
      within(m.mouseY, swatchY, swatchY + swatchSpan)) {
    if (m.mouseX != lastX || m.mouseY != lastY) showSwatchColour(w, e);
    if (m.mouseButtons == 1) pick(w, e);
  }
  return code != 2;
}

void leaveView(Workbench& w, EditorState& e) {
  waitRelease(w);
  hidePointer(w);
  putBackSheet(w, e);
  showPointer(w);
  e.colourView.entryFrame.clear();
}

}  // namespace

void replaceColour(Workbench& w, EditorState& e) {
  enterView(w, e);
  while (viewPoll(w, e)) {
  }
  leaveView(w, e);
}

}  // namespace editor
