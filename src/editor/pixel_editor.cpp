#include "editor/pixel_editor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "dialogs/info_boxes.h"
#include "dialogs/text.h"
#include "screen/rounding.h"

// The largest frames redraw through a byte shuffle where the processor has
// one (chosen at run time); everywhere else through plain stores.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <tmmintrin.h>
#define ZORBIT_SCALE3_SHUFFLE 1
#else
#define ZORBIT_SCALE3_SHUFFLE 0
#endif

namespace editor {

using namespace screen;
using sheet::Sheet;
using sheet::Workbench;

namespace {

// Seconds between two shifts while the button stays on an arrow.
constexpr float shiftRepeatSeconds = 0.12f;

// The controls at the right of the editor's screen.
constexpr int dividerX = 199;
constexpr int colourBoxX1 = 208, colourBoxY1 = 87, colourBoxX2 = 248, colourBoxY2 = 97;
constexpr int swatchX = 208, swatchY = 100, swatchPitch = 6;

bool within(int v, int low, int high) { return low <= v && v <= high; }

bool overView(const EditorState& e, int x, int y) {
  return within(x, 0, e.zoomWidth) && within(y, 0, e.zoomHeight);
}

bool cursorMoved(const EditorState& e) {
  return e.cursorX != e.prevCursorX || e.cursorY != e.prevCursorY;
}

// The inside of the zoomed pixel whose grid corner is (x, y).
void fillCell(Workbench& w, const EditorState& e, int x, int y, int colour) {
  fillBox(w.surface, x + 1, y + 1, x + e.zoomScale - 1, y + e.zoomScale - 1, colour);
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
void shiftWhileHeld(Workbench& w, EditorState& e, int direction) {
  for (;;) {
    shiftImage(w, e, direction);
    float noted = w.io->clock();
    do {
      mouseService(w, mouseRead);
    } while (std::fabs(w.io->clock() - noted) <= shiftRepeatSeconds && w.mouse.mouseButtons != 0);
    if (w.mouse.mouseButtons != 1) return;
  }
}

void enterEditor(Workbench& w, EditorState& e) {
  Surface& s = w.surface;
  MouseState& m = w.mouse;
  clearScreen(s);
  drawLine(s, dividerX, 0, dividerX, screenHeight - 1, 8);
  setZoomLayout(e, w.sheet, editorSpan);
  drawZoomGrid(w, e);
  drawBox(s, 0, 0, e.zoomWidth, e.zoomHeight, 7);
  drawZoomedImage(w, e);
  drawSwatch(s, swatchX, swatchY);
  showColour(w, e, m.mouseX - 1, m.mouseY - 1);
  drawColourBox(w, e);
  showSmallImage(w);
  takeRestorePoint(w, e);
  drawToolIcons(w, e.pictures);
  if (e.currentTool == 0) e.currentTool = toolPencil;
  highlightTool(w, e.currentTool);
  e.cursorX = e.cursorY = 0;
  readUnderCursor(w, e);
  // A stroke never spans two visits.
  e.tools.line.strokeActive = e.tools.box.strokeActive = e.tools.circle.strokeActive = false;
  showPointer(w);
  dialogs::infoBox(w, 3);
  hidePointer(w);
  e.entryMouseX = m.mouseX;
  e.entryMouseY = m.mouseY;
  m.mouseX = roundEven(e.zoomWidth / 2.0);
  m.mouseY = roundEven(e.zoomHeight / 2.0);
  mouseService(w, mouseSetPosition);
  showPointer(w);
}

// While a button is held the pointer stays on the view, so a stroke cannot
// run out to the right or below it.
void clampDrag(Workbench& w, const EditorState& e) {
  MouseState& m = w.mouse;
  if (m.mouseX > e.zoomWidth) {
    m.mouseX = e.zoomWidth;
    hidePointer(w);
    mouseService(w, mouseSetPosition);
    showPointer(w);
  }
  if (m.mouseY > e.zoomHeight) {
    m.mouseY = e.zoomHeight;
    hidePointer(w);
    mouseService(w, mouseSetPosition);
    showPointer(w);
  }
}

void pollView(Workbench& w, EditorState& e) {
  e.prevCursorX = e.cursorX;
  e.prevCursorY = e.cursorY;
  locateCursor(w, e);
  bool drawIt = false;
  if (cursorMoved(e)) {
    hidePointer(w);
    showCoordinates(w, e);
    showColour(w, e, e.cursorX + 1, e.cursorY + 1);
    eraseCursor(w, e, e.prevCursorX, e.prevCursorY);
    readUnderCursor(w, e);
    showPointer(w);
    drawIt = true;
  }
  toolHandler(w, e, e.currentTool);
  if (drawIt) {
    hidePointer(w);
    drawCursor(w, e);
    showPointer(w);
  }
}

// The icon strip; a press that began on an earlier poll is not seen here.
void pollStrip(Workbench& w, EditorState& e) {
  const MouseState& m = w.mouse;
  if (e.prevButtons == 1) return;
  if (m.mouseX > 200 && m.mouseX <= 297 && within(m.mouseY, 70, 83) && m.mouseButtons == 1) {
    drawToolIcons(w, e.pictures);
    e.currentTool = 1 + (m.mouseX - 200) / iconSize;
    highlightTool(w, e.currentTool);
    waitRelease(w);
  }
  if (m.mouseX > 298 && m.mouseX <= 312 && within(m.mouseY, 70, 83)) undoToRestorePoint(w, e);
  if (within(m.mouseY, 84, 97) && m.mouseButtons == 1) {
    int direction = arrowAt(m.mouseX);
    if (direction >= 0) shiftWhileHeld(w, e, direction);
  }
}

void pollSwatch(Workbench& w, EditorState& e) {
  const MouseState& m = w.mouse;
  if (!within(m.mouseX, swatchX, swatchX + 16 * swatchPitch) ||
      !within(m.mouseY, swatchY, swatchY + 16 * swatchPitch)) {
    return;
  }
  if (m.mouseX != e.prevMouseX || m.mouseY != e.prevMouseY) {
    showColour(w, e, m.mouseX - 1, m.mouseY - 1);
  }
  if (m.mouseButtons == 1) {
    hidePointer(w);
    takeRestorePoint(w, e);
    e.drawColour = getPixel(w.surface, m.mouseX, m.mouseY);
    drawColourBox(w, e);
    showPointer(w);
    waitRelease(w);
  }
}

bool onSmallImage(const Workbench& w) {
  const MouseState& m = w.mouse;
  return within(m.mouseX, 201, w.sheet.frameWidth + 201) &&
         within(m.mouseY, 0, w.sheet.frameHeight) && m.mouseButtons == 1;
}

// One poll of the editor; false when the user leaves.
bool editorPoll(Workbench& w, EditorState& e) {
  MouseState& m = w.mouse;
  e.prevMouseX = m.mouseX;
  e.prevMouseY = m.mouseY;
  e.prevButtons = m.mouseButtons;
  int code = readKey(w);
  if (e.prevButtons != 0) clampDrag(w, e);
  if (overView(e, m.mouseX, m.mouseY)) {
    pollView(w, e);
  } else {
    hidePointer(w);
    eraseCursor(w, e, e.cursorX, e.cursorY);
    showPointer(w);
  }
  pollStrip(w, e);
  pollSwatch(w, e);
  if (onSmallImage(w)) {
    waitRelease(w);
    return false;
  }
  return code != 2 && code != 27;
}

void leaveEditor(Workbench& w, EditorState& e) {
  // The right button is waited for, so that its release is not seen by the
  // main loop; the state is fresh from this poll.
  while (w.mouse.mouseButtons == 2) mouseService(w, mouseRead);
  hidePointer(w);
  putBackSheet(w, e);
}

// The insides of every zoomed pixel for insides `inside` pixels wide: each
// row of an inside is one store of that size; grid lines are never written.
template <int inside>
void paintInsides(std::uint8_t* pixels, const std::uint8_t* frame, int fw, int fh) {
  constexpr int z = inside + 1;
  for (int r = 0; r < fh; ++r) {
    for (int y = r * z + 1; y < (r + 1) * z; ++y) {
      std::uint8_t* row = pixels + y * screenWidth + 1;
      for (int c = 0; c < fw; ++c) {
        std::uint64_t splat = 0x0101010101010101ull * frame[r * fw + c];
        std::memcpy(row + c * z, &splat, inside);
      }
    }
  }
}

#if ZORBIT_SCALE3_SHUFFLE
// Sixteen bytes of a scale-3 row from byte 16 n on: the colours from byte
// 16 n / 3 shuffled into place, the kept columns put back.
__attribute__((target("ssse3"))) inline void scale3Chunk(std::uint8_t* row,
                                                         const std::uint8_t* colours, int n,
                                                         __m128i control, __m128i keep) {
  __m128i source = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(colours + 16 * n / 3));
  __m128i paint = _mm_shuffle_epi8(source, control);
  __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16 * n));
  __m128i blended = _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, paint));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 16 * n), blended);
}

// Scale 3, the largest frames, sixteen pixels at a time: from x 1, screen
// byte j of a row shows frame column j / 3, except every third byte (j % 3 ==
// 2), a grid column, which is kept. The pattern repeats every 48 bytes, so
// three shuffle controls and three masks serve every row.
__attribute__((target("ssse3"))) void paintScale3(std::uint8_t* pixels, const std::uint8_t* frame,
                                                  int fw, int fh) {
  __m128i control[3], keep[3];
  for (int p = 0; p < 3; ++p) {
    alignas(16) std::uint8_t c[16], k[16];
    for (int i = 0; i < 16; ++i) {
      int j = 16 * p + i;
      c[i] = static_cast<std::uint8_t>(j / 3 - 16 * p / 3);
      k[i] = j % 3 == 2 ? 0xFF : 0;
    }
    control[p] = _mm_load_si128(reinterpret_cast<const __m128i*>(c));
    keep[p] = _mm_load_si128(reinterpret_cast<const __m128i*>(k));
  }
  // Bytes from x 1 to the right border, whose column is a kept one too.
  const int span = 3 * fw, chunks = span / 16;
  for (int r = 0; r < fh; ++r) {
    // The frame row with room behind it for the last chunk's eight bytes.
    std::array<std::uint8_t, 64 + 16> colours{};
    std::memcpy(colours.data(), frame + r * fw, fw);
    for (int y = 3 * r + 1; y <= 3 * r + 2; ++y) {
      std::uint8_t* row = pixels + y * screenWidth + 1;
      int n = 0;
      for (; n + 3 <= chunks; n += 3) {
        scale3Chunk(row, colours.data(), n, control[0], keep[0]);
        scale3Chunk(row, colours.data(), n + 1, control[1], keep[1]);
        scale3Chunk(row, colours.data(), n + 2, control[2], keep[2]);
      }
      for (; n < chunks; ++n) scale3Chunk(row, colours.data(), n, control[n % 3], keep[n % 3]);
      for (int j = 16 * chunks; j < span; ++j) {
        if (j % 3 != 2) row[j] = colours[j / 3];
      }
    }
  }
}
#endif

}  // namespace

int fitZoomScale(int frameWidth, int frameHeight, int span) {
  int scale = std::min(roundEven(static_cast<double>(span) / frameWidth),
                       roundEven(static_cast<double>(span) / frameHeight));
  while (scale > 1 &&
         (scale * frameWidth > zoomRightLimit || scale * frameHeight > zoomBottomLimit)) {
    --scale;
  }
  return scale;
}

void setZoomLayout(EditorState& e, const Sheet& sheet, int span) {
  e.zoomScale = fitZoomScale(sheet.frameWidth, sheet.frameHeight, span);
  e.zoomWidth = e.zoomScale * sheet.frameWidth;
  e.zoomHeight = e.zoomScale * sheet.frameHeight;
}

void pixelEditor(Workbench& w, EditorState& e) {
  enterEditor(w, e);
  while (editorPoll(w, e)) {
  }
  leaveEditor(w, e);
}

void drawZoomedImage(Workbench& w, const EditorState& e) {
  const Sheet& g = w.sheet;
  Surface& s = w.surface;
  const int z = e.zoomScale, fw = g.frameWidth, fh = g.frameHeight;
  const std::uint8_t* frame = blockPixels(ConstWords(g.undoBlock));
  bool clipCoversView =
      s.clipX1 <= 1 && s.clipY1 <= 1 && s.clipX2 >= e.zoomWidth - 1 && s.clipY2 >= e.zoomHeight - 1;
  if (!clipCoversView || z < 2) {
    for (int r = 0; r < fh; ++r) {
      for (int c = 0; c < fw; ++c) fillCell(w, e, c * z, r * z, frame[r * fw + c]);
    }
    return;
  }
  std::uint8_t* pixels = s.pixels.data();
  switch (z) {
    case 3:
#if ZORBIT_SCALE3_SHUFFLE
      if (__builtin_cpu_supports("ssse3")) return paintScale3(pixels, frame, fw, fh);
#endif
      return paintInsides<2>(pixels, frame, fw, fh);
    case 4:
      return paintInsides<3>(pixels, frame, fw, fh);
    case 5:
      return paintInsides<4>(pixels, frame, fw, fh);
    case 6:
      return paintInsides<5>(pixels, frame, fw, fh);
    case 7:
      return paintInsides<6>(pixels, frame, fw, fh);
    case 8:
      return paintInsides<7>(pixels, frame, fw, fh);
    case 9:
      return paintInsides<8>(pixels, frame, fw, fh);
    default:
      // Few insides per row, each long enough for memset to pay.
      for (int r = 0; r < fh; ++r) {
        for (int y = r * z + 1; y < (r + 1) * z; ++y) {
          std::uint8_t* row = &pixels[y * screenWidth + 1];
          for (int c = 0; c < fw; ++c) std::memset(row + c * z, frame[r * fw + c], z - 1);
        }
      }
  }
}

void showSmallImage(Workbench& w) {
  const Sheet& g = w.sheet;
  drawBox(w.surface, smallX - 1, smallY - 1, g.frameWidth + smallX, g.frameHeight + smallY, 8);
  putBlock(w.surface, smallX, smallY, ConstWords(g.undoBlock), 0, opCopy);
}

void takeSmallImage(Workbench& w) {
  Sheet& g = w.sheet;
  getBlock(w.surface, smallX, smallY, g.frameWidth + smallX - 1, g.frameHeight + smallY - 1,
           Words(g.undoBlock));
}

void plotAtCursor(Workbench& w, const EditorState& e) {
  setPixel(w.surface, smallX + e.cursorX / e.zoomScale, smallY + e.cursorY / e.zoomScale,
           e.drawColour);
}

void locateCursor(Workbench& w, EditorState& e) {
  // Division truncates towards zero: x 0 and 1 both give column 0.
  e.cursorX = (w.mouse.mouseX - 2) / e.zoomScale * e.zoomScale;
  e.cursorY = (w.mouse.mouseY - 2) / e.zoomScale * e.zoomScale;
}

void readUnderCursor(Workbench& w, EditorState& e) {
  e.underCursorColour = getPixel(w.surface, e.cursorX + 1, e.cursorY + 1);
}

void drawCursor(Workbench& w, const EditorState& e) {
  fillCell(w, e, e.cursorX, e.cursorY, w.settings.cursorColour);
}

void eraseCursor(Workbench& w, const EditorState& e, int x, int y) {
  fillCell(w, e, x, y, e.underCursorColour);
}

void fillCursorCell(Workbench& w, const EditorState& e) {
  fillCell(w, e, e.cursorX, e.cursorY, e.drawColour);
}

void showCoordinates(Workbench& w, EditorState& e) {
  int y = e.zoomHeight + 1;
  dialogs::drawText(w.surface, e.coordText, 0, y, 0);
  e.coordText = "X:" + std::to_string(e.cursorX / e.zoomScale) +
                " Y:" + std::to_string(e.cursorY / e.zoomScale);
  dialogs::drawText(w.surface, e.coordText, 0, y, 7);
}

void showColour(Workbench& w, EditorState& e, int x, int y) {
  int textY = e.zoomHeight + 1;
  dialogs::drawText(w.surface, "Color" + e.colourText, 90, textY, 0);
  e.colourText = " " + std::to_string(getPixel(w.surface, x, y));
  dialogs::drawText(w.surface, "Color" + e.colourText, 90, textY, 7);
}

void drawZoomGrid(Workbench& w, const EditorState& e) {
  int z = e.zoomScale;
  for (int x = 0; x <= e.zoomWidth - z; x += z) {
    for (int y = 0; y <= e.zoomHeight - z; y += z) drawBox(w.surface, x, y, x + z, y + z, 8);
  }
}

void drawSwatch(Surface& s, int x0, int y0) {
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) {
      fillBox(s, x0 + swatchPitch * c, y0 + swatchPitch * r, x0 + swatchPitch + swatchPitch * c,
              y0 + swatchPitch + swatchPitch * r, 16 * r + c);
    }
  }
}

void drawColourBox(Workbench& w, const EditorState& e) {
  fillBox(w.surface, colourBoxX1, colourBoxY1, colourBoxX2, colourBoxY2, e.drawColour);
  dialogs::drawText(w.surface, std::to_string(e.drawColour), 216, 89, 0);
}

void putBackSheet(Workbench& w, const EditorState& e) {
  Sheet& g = w.sheet;
  // The small image, not undoBlock: a pencil stroke is only there.
  takeSmallImage(w);
  clearScreen(w.surface);
  sheet::drawGrid(w.surface, g);
  sheet::showSheet(w.surface, g);
  putBlock(w.surface, g.cellX1, g.cellY1, ConstWords(g.undoBlock), 0, opCopy);
  w.mouse.mouseX = e.entryMouseX;
  w.mouse.mouseY = e.entryMouseY;
  mouseService(w, mouseSetPosition);
}

void takeRestorePoint(Workbench& w, EditorState& e) {
  const Sheet& g = w.sheet;
  e.restorePoint.assign(static_cast<std::size_t>(g.blockWords), 0);
  getBlock(w.surface, smallX, smallY, g.frameWidth + smallX - 1, g.frameHeight + smallY - 1,
           Words(e.restorePoint));
}

}  // namespace editor
