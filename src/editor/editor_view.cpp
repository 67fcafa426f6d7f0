#include "editor/editor_view.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// The box of the drawing colour, under the icon strip.
constexpr int colourBoxX1 = 208, colourBoxY1 = 87, colourBoxX2 = 248, colourBoxY2 = 97;

// The inside of the zoomed pixel whose grid corner is (x, y).
void fillCell(Workbench& bench, const EditorState& e, int x, int y, int colour) {
  fillBox(bench.surface, x + 1, y + 1, x + e.zoomScale - 1, y + e.zoomScale - 1, colour);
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

void drawZoomedImage(Workbench& bench, const EditorState& e) {
  const Sheet& g = bench.sheet;
  Surface& s = bench.surface;
  const int z = e.zoomScale, fw = g.frameWidth, fh = g.frameHeight;
  const std::uint8_t* frame = blockPixels(ConstWords(g.undoBlock));
  bool clipCoversView =
      s.clipX1 <= 1 && s.clipY1 <= 1 && s.clipX2 >= e.zoomWidth - 1 && s.clipY2 >= e.zoomHeight - 1;
  if (!clipCoversView || z < 2) {
    for (int r = 0; r < fh; ++r) {
      for (int c = 0; c < fw; ++c) fillCell(bench, e, c * z, r * z, frame[r * fw + c]);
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

void showSmallImage(Workbench& bench) {
  const Sheet& g = bench.sheet;
  drawBox(bench.surface, smallX - 1, smallY - 1, g.frameWidth + smallX, g.frameHeight + smallY, 8);
  putBlock(bench.surface, smallX, smallY, ConstWords(g.undoBlock), 0, opCopy);
}

bool clickOnSmallImage(const Workbench& bench) {
  const MouseState& m = bench.mouse;
  // The frame box around the small image, its lines included.
  const int left = smallX - 1, top = smallY - 1;
  return m.mouseX >= left && m.mouseX <= left + bench.sheet.frameWidth && m.mouseY >= top &&
         m.mouseY <= top + bench.sheet.frameHeight && m.mouseButtons == 1;
}

void takeSmallImage(Workbench& bench) {
  Sheet& g = bench.sheet;
  getBlock(bench.surface, smallX, smallY, g.frameWidth + smallX - 1, g.frameHeight + smallY - 1,
           Words(g.undoBlock));
}

void plotAtCursor(Workbench& bench, const EditorState& e) {
  setPixel(bench.surface, smallX + e.cursorX / e.zoomScale, smallY + e.cursorY / e.zoomScale,
           e.drawColour);
}

void locateCursor(Workbench& bench, EditorState& e) {
  // Division truncates towards zero: x 0 and 1 both give column 0.
  e.cursorX = (bench.mouse.mouseX - 2) / e.zoomScale * e.zoomScale;
  e.cursorY = (bench.mouse.mouseY - 2) / e.zoomScale * e.zoomScale;
}

bool cursorMoved(const EditorState& e) {
  return e.cursorX != e.prevCursorX || e.cursorY != e.prevCursorY;
}

void readUnderCursor(Workbench& bench, EditorState& e) {
  e.underCursorColour = getPixel(bench.surface, e.cursorX + 1, e.cursorY + 1);
}

void drawCursor(Workbench& bench, const EditorState& e) {
  fillCell(bench, e, e.cursorX, e.cursorY, bench.settings.cursorColour);
}

void eraseCursor(Workbench& bench, const EditorState& e, int x, int y) {
  fillCell(bench, e, x, y, e.underCursorColour);
}

void fillCursorCell(Workbench& bench, const EditorState& e) {
  fillCell(bench, e, e.cursorX, e.cursorY, e.drawColour);
}

void showCoordinates(Workbench& bench, EditorState& e) {
  int y = e.zoomHeight + 1;
  dialogs::drawText(bench.surface, e.coordText, 0, y, 0);
  e.coordText = "X:" + std::to_string(e.cursorX / e.zoomScale) +
                " Y:" + std::to_string(e.cursorY / e.zoomScale);
  dialogs::drawText(bench.surface, e.coordText, 0, y, 7);
}

void showColour(Workbench& bench, EditorState& e, int x, int y) {
  int textY = e.zoomHeight + 1;
  dialogs::drawText(bench.surface, "Color" + e.colourText, 90, textY, 0);
  e.colourText = " " + std::to_string(getPixel(bench.surface, x, y));
  dialogs::drawText(bench.surface, "Color" + e.colourText, 90, textY, 7);
}

void drawZoomGrid(Workbench& bench, const EditorState& e) {
  int z = e.zoomScale;
  for (int x = 0; x <= e.zoomWidth - z; x += z) {
    for (int y = 0; y <= e.zoomHeight - z; y += z) drawBox(bench.surface, x, y, x + z, y + z, 8);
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

void drawColourBox(Workbench& bench, const EditorState& e) {
  fillBox(bench.surface, colourBoxX1, colourBoxY1, colourBoxX2, colourBoxY2, e.drawColour);
  dialogs::drawText(bench.surface, std::to_string(e.drawColour), 216, 89, 0);
}

void putBackSheet(Workbench& bench, const EditorState& e) {
  Sheet& g = bench.sheet;
  // The small image, not undoBlock: a pencil stroke is only there.
  takeSmallImage(bench);
  clearScreen(bench.surface);
  sheet::drawGrid(bench.surface, g);
  sheet::showSheet(bench.surface, g);
  putBlock(bench.surface, g.cellX1, g.cellY1, ConstWords(g.undoBlock), 0, opCopy);
  bench.mouse.mouseX = e.entryMouseX;
  bench.mouse.mouseY = e.entryMouseY;
  mouseService(bench, mouseSetPosition);
}

void takeRestorePoint(Workbench& bench, EditorState& e) {
  const Sheet& g = bench.sheet;
  e.restorePoint.assign(static_cast<std::size_t>(g.blockWords), 0);
  getBlock(bench.surface, smallX, smallY, g.frameWidth + smallX - 1, g.frameHeight + smallY - 1,
           Words(e.restorePoint));
}

}  // namespace editor
