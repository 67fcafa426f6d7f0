#include "editor/pixel_editor.h"

#include <cmath>

#include "dialogs/info_boxes.h"
#include "editor/builtin_pictures.h"
#include "editor/drawing_tools.h"
#include "editor/editor_view.h"
#include "screen/rounding.h"
#include "screen/timers.h"

namespace editor {

using namespace screen;
using sheet::Sheet;
using sheet::Workbench;

namespace {

// Seconds between two shifts while the button stays on an arrow.
constexpr float shiftRepeatSeconds = 0.12f;

// The controls at the right of the editor's screen.
constexpr int dividerX = 199;
constexpr int swatchX = 208, swatchY = 100;

bool within(int v, int low, int high) { return low <= v && v <= high; }

bool overView(const EditorState& e, int x, int y) {
  return within(x, 0, e.zoomWidth) && within(y, 0, e.zoomHeight);
}

// The arrow under the pointer in the strip's second row, or -1.
int arrowAt(int x) {
  if (within(x, 257, 270)) return shiftLeft;
  if (within(x, 271, 284)) return shiftUp;
  if (within(x, 285, 298)) return shiftRight;
  if (within(x, 299, 312)) return shiftDown;
  return -1;
}

// Shifts once, then again each time the left button has stayed down for
// more than the repeat time.
void shiftWhileHeld(Workbench& bench, EditorState& e, int direction) {
  for (;;) {
    shiftImage(bench, e, direction);
    float noted = bench.io->clock();
    do {
      bench.io->wakeBy(screen::firstReadingPast(noted, shiftRepeatSeconds));
      mouseService(bench, mouseRead);
    } while (std::fabs(bench.io->clock() - noted) <= shiftRepeatSeconds &&
             bench.mouse.mouseButtons != 0);
    if (bench.mouse.mouseButtons != 1) return;
  }
}

void enterEditor(Workbench& bench, EditorState& e) {
  Surface& s = bench.surface;
  MouseState& m = bench.mouse;
  clearScreen(s);
  drawLine(s, dividerX, 0, dividerX, screenHeight - 1, 8);
  setZoomLayout(e, bench.sheet, editorSpan);
  drawZoomGrid(bench, e);
  drawBox(s, 0, 0, e.zoomWidth, e.zoomHeight, 7);
  drawZoomedImage(bench, e);
  drawSwatch(s, swatchX, swatchY);
  showColour(bench, e, m.mouseX - 1, m.mouseY - 1);
  drawColourBox(bench, e);
  showSmallImage(bench);
  takeRestorePoint(bench, e);
  drawToolIcons(bench, e.pictures);
  if (e.currentTool == 0) e.currentTool = toolPencil;
  highlightTool(bench, e.currentTool);
  e.cursorX = e.cursorY = 0;
  readUnderCursor(bench, e);
  // A stroke never spans two visits.
  e.tools.line.strokeActive = e.tools.box.strokeActive = e.tools.circle.strokeActive = false;
  showPointer(bench);
  dialogs::infoBox(bench, 3);
  hidePointer(bench);
  e.entryMouseX = m.mouseX;
  e.entryMouseY = m.mouseY;
  m.mouseX = roundEven(e.zoomWidth / 2.0);
  m.mouseY = roundEven(e.zoomHeight / 2.0);
  mouseService(bench, mouseSetPosition);
  showPointer(bench);
  e.frameOnScreen = true;
}

// While a button is held the pointer stays on the view, so a stroke cannot
// run out to the right or below it.
void clampDrag(Workbench& bench, const EditorState& e) {
  MouseState& m = bench.mouse;
  if (m.mouseX > e.zoomWidth) {
    m.mouseX = e.zoomWidth;
    hidePointer(bench);
    mouseService(bench, mouseSetPosition);
    showPointer(bench);
  }
  if (m.mouseY > e.zoomHeight) {
    m.mouseY = e.zoomHeight;
    hidePointer(bench);
    mouseService(bench, mouseSetPosition);
    showPointer(bench);
  }
}

void pollView(Workbench& bench, EditorState& e) {
  e.prevCursorX = e.cursorX;
  e.prevCursorY = e.cursorY;
  locateCursor(bench, e);
  bool drawIt = false;
  if (cursorMoved(e)) {
    hidePointer(bench);
    showCoordinates(bench, e);
    showColour(bench, e, e.cursorX + 1, e.cursorY + 1);
    eraseCursor(bench, e, e.prevCursorX, e.prevCursorY);
    readUnderCursor(bench, e);
    showPointer(bench);
    drawIt = true;
  }
  toolHandler(bench, e, e.currentTool);
  if (drawIt) {
    hidePointer(bench);
    drawCursor(bench, e);
    showPointer(bench);
  }
}

// The icon strip; a press that began on an earlier poll is not seen here.
void pollStrip(Workbench& bench, EditorState& e) {
  const MouseState& m = bench.mouse;
  if (e.prevButtons == 1) return;
  if (m.mouseX > 200 && m.mouseX <= 297 && within(m.mouseY, 70, 83) && m.mouseButtons == 1) {
    drawToolIcons(bench, e.pictures);
    e.currentTool = 1 + (m.mouseX - 200) / iconSize;
    highlightTool(bench, e.currentTool);
    waitRelease(bench);
  }
  if (m.mouseX > 298 && m.mouseX <= 312 && within(m.mouseY, 70, 83)) undoToRestorePoint(bench, e);
  if (within(m.mouseY, 84, 97) && m.mouseButtons == 1) {
    int direction = arrowAt(m.mouseX);
    if (direction >= 0) shiftWhileHeld(bench, e, direction);
  }
}

void pollSwatch(Workbench& bench, EditorState& e) {
  const MouseState& m = bench.mouse;
  if (!within(m.mouseX, swatchX, swatchX + 16 * swatchPitch) ||
      !within(m.mouseY, swatchY, swatchY + 16 * swatchPitch)) {
    return;
  }
  if (m.mouseX != e.prevMouseX || m.mouseY != e.prevMouseY) {
    showColour(bench, e, m.mouseX - 1, m.mouseY - 1);
  }
  if (m.mouseButtons == 1) {
    hidePointer(bench);
    takeRestorePoint(bench, e);
    e.drawColour = getPixel(bench.surface, m.mouseX, m.mouseY);
    drawColourBox(bench, e);
    showPointer(bench);
    waitRelease(bench);
  }
}

// One poll of the editor; false when the user leaves.
bool editorPoll(Workbench& bench, EditorState& e) {
  MouseState& m = bench.mouse;
  e.prevMouseX = m.mouseX;
  e.prevMouseY = m.mouseY;
  e.prevButtons = m.mouseButtons;
  int code = readKey(bench);
  if (e.prevButtons != 0) clampDrag(bench, e);
  if (overView(e, m.mouseX, m.mouseY)) {
    pollView(bench, e);
  } else {
    hidePointer(bench);
    eraseCursor(bench, e, e.cursorX, e.cursorY);
    showPointer(bench);
  }
  pollStrip(bench, e);
  pollSwatch(bench, e);
  if (clickOnSmallImage(bench)) {
    waitRelease(bench);
    return false;
  }
  return code != 2 && code != keyEsc;
}

void leaveEditor(Workbench& bench, EditorState& e) {
  // The right button is waited for, so that its release is not seen by the
  // main loop; the state is fresh from this poll.
  while (bench.mouse.mouseButtons == 2) mouseService(bench, mouseRead);
  e.frameOnScreen = false;
  hidePointer(bench);
  putBackSheet(bench, e);
}

}  // namespace

void pixelEditor(Workbench& bench, EditorState& e) {
  enterEditor(bench, e);
  while (editorPoll(bench, e)) {
  }
  leaveEditor(bench, e);
}

}  // namespace editor
