/*
 * Plays sheet frames in a window while one loop polls keys and mouse. Each spinner points at the
 * variable it edits, so a press changes the very values that the next frame step reads, with
 * nothing to copy back. Pictures come straight from sheetStore, which must stay filled until the
 * loop ends. Every way out hides the pointer before its old position is put back.
 */
#include "transforms/animation.h"

#include <algorithm>
#include <array>

#include "dialogs/info_boxes.h"
#include "dialogs/text.h"
#include "screen/input.h"
#include "screen/timers.h"
#include "transforms/spin_buttons.h"

namespace transforms {

using namespace screen;
using dialogs::drawText;
using sheet::Sheet;

namespace {

constexpr int frameSlot = 0;   // paces the frames
constexpr int repeatSlot = 1;  // repeats a held button
constexpr float repeatSeconds = 0.25f;
// Asked while no button is down, so that the next press starts the repeat
// period afresh (a slot restarts when its period changes).
constexpr float idleSeconds = 1.0f;
constexpr int infoBoxNumber = 5;

struct Rect {
  int x1, y1, x2, y2;
  // Strictly inside, the outline excluded.
  bool surrounds(int x, int y) const { return x1 < x && x < x2 && y1 < y && y < y2; }
};

constexpr Rect window{80, 50, 145, 115};
constexpr Rect panel{146, 50, 245, 115};
constexpr Rect hold{198, 80, 240, 102};
constexpr int frameX = 81, frameY = 51;
constexpr int frameNumberX = 148, frameNumberY = 107;
constexpr int pointerX = 187, pointerY = 82;  // the middle of the End up button

// One value of the panel, changed with its spin buttons (spin_buttons.h).
struct Spinner {
  int x, y;
  // Not owned: it points at a local of animatePreview or at the state's delay, which must outlive
  // the spinner.
  int* value;
  int step, minimum, maximum;
  bool isDelay;
};

std::string valueText(const Spinner& sp) {
  return sp.isDelay ? delayText(*sp.value) : std::to_string(*sp.value);
}

void drawSpinner(Surface& s, const Spinner& sp) {
  drawSpinButtons(s, sp.x, sp.y);
  drawSpinValue(s, sp.x, sp.y, valueText(sp), 7);
}

// The old text is redrawn in colour 0 before the value moves, since erasing needs exactly the text
// that was drawn. At a limit the clamp keeps the value: a delay of 100 stepped up by 2 stays 100.
void change(Surface& s, const Spinner& sp, int direction) {
  drawSpinValue(s, sp.x, sp.y, valueText(sp), 0);
  *sp.value = std::clamp(*sp.value + direction * sp.step, sp.minimum, sp.maximum);
  drawSpinValue(s, sp.x, sp.y, valueText(sp), 7);
}

void drawPreview(Surface& s, const std::array<Spinner, 4>& spinners) {
  for (const Rect& r : {window, panel}) {
    fillBox(s, r.x1, r.y1, r.x2, r.y2, 0);
    drawBox(s, r.x1, r.y1, r.x2, r.y2, 7);
  }
  drawText(s, "Start ", 148, 52, 7);
  drawText(s, "End ", 148, 70, 7);
  drawText(s, "Delay", 148, 88, 7);
  drawText(s, "Skip", 196, 52, 7);
  for (const Spinner& sp : spinners) drawSpinner(s, sp);
  drawBox(s, hold.x1, hold.y1, hold.x2, hold.y2, 8);
  drawText(s, "Hold", 203, 87, 7);
}

void putFrame(Surface& s, const Sheet& g, int frame) {
  putBlock(s, frameX, frameY, g.sheetStore, static_cast<std::size_t>(frame) * g.blockWords, opCopy);
}

std::string frameNumberText(int frame) {
  std::string text(1, ' ');
  text += std::to_string(frame);
  return text;
}

}  // namespace

// Below 100 exactly two digits are made, so the value must not be negative: 30 gives ".30" and 8
// gives ".08".
std::string delayText(int hundredths) {
  if (hundredths >= 100) return "1.0";
  return {'.', static_cast<char>('0' + hundredths / 10), static_cast<char>('0' + hundredths % 10)};
}

void animatePreview(sheet::Workbench& bench, AnimationState& state, int startFrame) {
  Surface& s = bench.surface;
  const Sheet& g = bench.sheet;
  MouseState& mouse = bench.mouse;

  if (state.animDelay == 0) state.animDelay = animDelayFirst;
  const int lastFrame = g.frameCount - 1;
  // When the preview starts on the last frame, end equals start and that one frame repeats until
  // the panel changes it.
  int endFrame = std::min(startFrame + 1, lastFrame);
  int skip = 0;
  int shownFrame = startFrame;
  const std::array<Spinner, 4> spinners = {{
      {148, 60, &startFrame, 1, 0, lastFrame, false},
      {148, 78, &endFrame, 1, 0, lastFrame, false},
      {148, 96, &state.animDelay, animDelayStep, animDelayMin, animDelayMax, true},
      {196, 60, &skip, 1, 0, lastFrame, false},
  }};

  drawPreview(s, spinners);
  showPointer(bench);
  dialogs::infoBox(bench, infoBoxNumber);
  hidePointer(bench);
  const int homeX = mouse.mouseX, homeY = mouse.mouseY;
  mouse.mouseX = pointerX;
  mouse.mouseY = pointerY;
  mouseService(bench, mouseSetPosition);
  showPointer(bench);
  putFrame(s, g, shownFrame);

  for (;;) {
    const bool wasDown = mouse.mouseButtons != 0;
    if (!wasDown) intervalElapsed(bench, repeatSlot, idleSeconds);
    if (readKey(bench) == keyEsc) {
      hidePointer(bench);
      break;
    }
    // Holding the left button here stays in the inner loop, which does not reach the frame timer
    // below, so the picture stands still until release.
    if (hold.surrounds(mouse.mouseX, mouse.mouseY)) {
      while (mouse.mouseButtons & 1) mouseService(bench, mouseReadButtons);
    }

    if (mouse.mouseButtons & 1) {
      const int repeat = intervalElapsed(bench, repeatSlot, repeatSeconds);
      // A new press acts at once; a held one acts only when the repeat period has run out.
      if (!wasDown || repeat == 1) {
        hidePointer(bench);
        for (const Spinner& sp : spinners) {
          if (int direction = spinButtonAt(sp.x, sp.y, mouse.mouseX, mouse.mouseY))
            change(s, sp, direction);
        }
        showPointer(bench);
        if (window.surrounds(mouse.mouseX, mouse.mouseY)) {
          hidePointer(bench);
          waitRelease(bench);
          break;
        }
      }
    } else if (mouse.mouseButtons & 2) {
      hidePointer(bench);
      waitRelease(bench);
      break;
    }

    // Dividing by 100.0f keeps the fraction: 30 becomes 0.3 seconds, where whole-number division
    // would give 0.
    if (intervalElapsed(bench, frameSlot, state.animDelay / 100.0f) == 1) {
      hidePointer(bench);
      drawText(s, frameNumberText(shownFrame), frameNumberX, frameNumberY, 0);
      // The order of start and end sets the direction. From 2 to 7 with skip 1 the frames are 2,
      // 4, 6, then 8 passes the end and 2 returns; from 5 to 0 they are 5, 3, 1, then -1 wraps to
      // 5. Wrapping comes before putFrame, so the number past the end is not used to index
      // sheetStore.
      if (startFrame <= endFrame) {
        shownFrame += skip + 1;
        if (shownFrame > endFrame) shownFrame = startFrame;
      } else {
        shownFrame -= skip + 1;
        if (shownFrame < endFrame) shownFrame = startFrame;
      }
      putFrame(s, g, shownFrame);
      drawText(s, frameNumberText(shownFrame), frameNumberX, frameNumberY, 7);
      showPointer(bench);
    }
  }

  flushKeyboard(bench);
  mouse.mouseX = homeX;
  mouse.mouseY = homeY;
  mouseService(bench, mouseSetPosition);
}

}  // namespace transforms
