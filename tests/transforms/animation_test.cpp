/*
 * Tests the animation preview by playing it in a real session and reading the screen. Each cell is
 * painted in its own colour, so one pixel of the preview window tells which frame is showing, and
 * panel values are recognised by comparing colour 7 pixels with freshly drawn text. Time advances
 * only through the script's waits, so frame changes can be checked against the delay. Each test
 * starts the program, paints the sheet and then opens the preview, in that order.
 */
#include "transforms/animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/text.h"
#include "support/cell_fixtures.h"
#include "transforms/spin_buttons.h"

namespace {

using namespace testing_support;
using Points = std::set<std::pair<int, int>>;

// Every cell of the 20 x 20 sheet in a colour of its own.
int colourOf(int cell) { return 16 + cell; }

void paintSheet(ZorbitSession& z) {
  for (int k = 0; k < z.program().sheet.frameCount; ++k) {
    // Diagonals of colour 0 cross each frame. shownFrame reads the frame's pixel (1, 1), whose sum
    // 2 is off the diagonals, so it finds the cell's own colour.
    paintCell(z, k, [k](int u, int v) { return (u + v) % 7 == 0 ? 0 : colourOf(k); });
  }
}

// The frame in the preview window, found by its colour.
int shownFrame(ZorbitSession& z) { return z.pixel(82, 52) - 16; }

// The pixels of colour 7 in a text-sized strip.
Points sevens(const screen::Surface& s, int x, int y, int characters) {
  Points out;
  for (int yy = y; yy < y + 8; ++yy) {
    // The strip is one column wider than its characters, because glyph cells reach from x + 1 to x
    // + 8. Pixels beyond the strip are ignored, so the width has to cover the whole text.
    for (int xx = x; xx <= x + 8 * characters; ++xx) {
      if (screen::getPixel(s, xx, yy) == 7) out.insert({xx, yy});
    }
  }
  return out;
}

// True when the text is drawn at (x, y) in colour 7 and nothing else of
// colour 7 lies in a strip of the given width beside it.
bool showsText(ZorbitSession& z, const std::string& text, int x, int y, int characters = 3) {
  screen::Surface reference;
  dialogs::drawText(reference, text, x, y, 7);
  return sevens(z.program().surface, x, y, characters) == sevens(reference, x, y, characters);
}

// Where the panel writes its values.
constexpr int startX = 159, startY = 61, endX = 159, endY = 79, delayX = 159, delayY = 97;
constexpr int skipX = 207, skipY = 61, numberX = 148, numberY = 107;
// Buttons.
const std::string endDown = "click 153 82", endUp = "click 188 82";
const std::string delayDown = "click 153 100", delayUp = "click 188 100";
const std::string skipUp = "click 236 64";

// Looks for a light pixel on the top edge and a dark one on the left edge.
bool infoBoxOpen(ZorbitSession& z) { return z.pixel(6, 10) == 15 && z.pixel(5, 11) == 8; }

// Two opposite corners of the window's outline. Painted cells hold only 0 or colours from 16 up,
// so they cannot pass for its 7.
bool previewOpen(ZorbitSession& z) { return z.pixel(80, 50) == 7 && z.pixel(245, 115) == 7; }

// Opens the preview on the cell, closing the info box if it comes up.
void openPreview(ZorbitSession& z, int cell) {
  editCell(z, cell, animate);
  if (infoBoxOpen(z)) z.run("key Enter");
}

// Each line ends in a newline, so another command can be appended directly.
std::string repeat(const std::string& line, int times) {
  std::string out;
  for (int k = 0; k < times; ++k) out += line + "\n";
  return out;
}

// The frames shown over some seconds, each change noted once.
std::vector<int> framesOver(ZorbitSession& z, double seconds) {
  std::vector<int> seen{shownFrame(z)};
  // Steps of 0.05 are half the shortest delay of .10, so no frame slips by between two looks. A
  // frame followed by itself adds no entry.
  for (double t = 0; t < seconds; t += 0.05) {
    z.run("wait 0.05");
    if (shownFrame(z) != seen.back()) seen.push_back(shownFrame(z));
  }
  return seen;
}

// The sequence from the first time `first` shows.
std::vector<int> from(std::vector<int> frames, int first, std::size_t count) {
  // Drops what played before the first wanted frame. If it never shows, the result is empty and
  // the comparison fails.
  auto at = std::find(frames.begin(), frames.end(), first);
  std::vector<int> out(at, frames.end());
  if (out.size() > count) out.resize(count);
  return out;
}

// The panel's four spinners (Start, End, Delay, Skip) with their buttons
// where the clicks go, and the Hold box around its word.
TEST(AnimationPreview, ThePanelShowsFourSpinnersAndTheHoldBox) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  paintSheet(z);
  openPreview(z, 0);
  ASSERT_TRUE(previewOpen(z));
  // The labels, and the frame with its top-left pixel at (81, 51).
  EXPECT_TRUE(showsText(z, "Start ", 148, 52, 6));
  EXPECT_TRUE(showsText(z, "End ", 148, 70, 4));
  EXPECT_TRUE(showsText(z, "Delay", 148, 88, 5));
  EXPECT_TRUE(showsText(z, "Skip", 196, 52, 4));
  for (int u = 0; u < 20; ++u) {
    EXPECT_EQ(z.pixel(81 + u, 51), u % 7 == 0 ? 0 : colourOf(0)) << "the frame's top row at " << u;
  }
  for (const auto& [x, y] : {std::pair{148, 60}, {148, 78}, {148, 96}, {196, 60}}) {
    screen::Surface reference;
    transforms::drawSpinButtons(reference, x, y);
    for (int yy = y; yy <= y + 8; ++yy) {
      for (int xx = x; xx <= x + 45; ++xx) {
        // Compares only where colour 8 is, in both directions, so a missing line and a stray one
        // both fail.
        ASSERT_EQ(z.pixel(xx, yy) == 8, screen::getPixel(reference, xx, yy) == 8)
            << "spinner at " << x << "," << y << ": " << xx << "," << yy;
      }
    }
  }
  for (int x = 198; x <= 240; ++x) {
    EXPECT_EQ(z.pixel(x, 80), 8) << "Hold's top line at x " << x;
    EXPECT_EQ(z.pixel(x, 102), 8) << "its bottom line at x " << x;
  }
  for (int y = 80; y <= 102; ++y) {
    EXPECT_EQ(z.pixel(198, y), 8) << "Hold's left line at y " << y;
    EXPECT_EQ(z.pixel(240, y), 8) << "its right line at y " << y;
  }
  EXPECT_TRUE(showsText(z, "Hold", 203, 87, 4));
  z.run("key Esc");
}

TEST(AnimationPreview, TheFirstPreviewAlternatesTwoFramesEveryThirtyHundredths) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  paintSheet(z);
  // Uses editCell directly, since openPreview would close the info box before it could be checked.
  editCell(z, 0, animate);
  EXPECT_TRUE(infoBoxOpen(z)) << "info box 5 on the first preview";
  z.run("key Enter");
  ASSERT_TRUE(previewOpen(z));
  EXPECT_TRUE(showsText(z, "0", startX, startY));
  EXPECT_TRUE(showsText(z, "1", endX, endY));
  EXPECT_TRUE(showsText(z, ".30", delayX, delayY));
  EXPECT_TRUE(showsText(z, "0", skipX, skipY));
  // The pointer's x is counted in half pixels, so this is pixel 187, over End's up button.
  EXPECT_EQ(z.machine().pointerHalfX(), 2 * 187);
  EXPECT_EQ(z.machine().pointerY(), 82);

  EXPECT_EQ(shownFrame(z), 0);
  // With a delay of .30 the looks come at 0.25, 0.35 and 0.65 seconds: before the first change,
  // after it, and after the second.
  z.run("wait 0.25");
  EXPECT_EQ(shownFrame(z), 0) << "the first frame stays one full delay";
  z.run("wait 0.1");
  EXPECT_EQ(shownFrame(z), 1);
  EXPECT_TRUE(showsText(z, " 1", numberX, numberY, 4));
  z.run("wait 0.3");
  EXPECT_EQ(shownFrame(z), 0);
  EXPECT_TRUE(showsText(z, " 0", numberX, numberY, 4));
}

TEST(AnimationPreview, PlaysFromStartToEndSkippingFramesOrBackwards) {
  struct RunCase {
    const char* name;
    int cell;
    std::string controls;
    std::vector<int> frames;
  };
  // End starts one above Start. In the first case nine clicks raise it from 1 to 10, and skipping
  // 3 steps by 4, so after 8 the next would be 12 and playback returns to 0. In the second, four
  // clicks lower End from 6 to 2, below Start, and the frames run backwards.
  const RunCase cases[] = {
      {"0 to 10, skip 3", 0, repeat(endUp, 9) + repeat(skipUp, 3), {0, 4, 8, 0, 4, 8, 0}},
      {"5 back to 2", 5, repeat(endDown, 4), {5, 4, 3, 2, 5, 4, 3}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    ZorbitSession z;
    z.startPastInfoBoxes();
    paintSheet(z);
    openPreview(z, c.cell);
    z.run(c.controls);
    // At .30 a frame, 3.6 seconds give about twelve changes, enough for seven frames even when
    // watching begins in mid-cycle.
    EXPECT_EQ(from(framesOver(z, 3.6), c.frames[0], c.frames.size()), c.frames);
  }
}

TEST(AnimationPreview, OnTheLastCellTheWindowKeepsShowingThatFrame) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  paintSheet(z);
  openPreview(z, 134);
  EXPECT_TRUE(showsText(z, "134", startX, startY));
  EXPECT_TRUE(showsText(z, "134", endX, endY));
  // Cell 134 is the last, so End cannot be one higher. Only changes are noted, hence a single
  // entry for the whole second.
  EXPECT_EQ(framesOver(z, 1.0), std::vector<int>{134});
  EXPECT_TRUE(showsText(z, " 134", numberX, numberY, 5));
}

TEST(AnimationPreview, TheDelayStepsByTwoHundredthsBetweenTenAndOneHundred) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  paintSheet(z);
  openPreview(z, 3);
  // 34 steps of .02 take .30 to .98, and the 35th reaches the upper limit.
  z.run(repeat(delayUp, 34));
  EXPECT_TRUE(showsText(z, ".98", delayX, delayY));
  z.run(delayUp);
  EXPECT_TRUE(showsText(z, "1.0", delayX, delayY)) << "35 clicks from .30";
  z.run(delayUp);
  EXPECT_TRUE(showsText(z, "1.0", delayX, delayY)) << "no further";
  EXPECT_EQ(z.program().animation.animDelay, 100);
  // 45 steps down from 100 hundredths land exactly on 10, so the next click tests the lower limit.
  z.run(repeat(delayDown, 45));
  EXPECT_TRUE(showsText(z, ".10", delayX, delayY));
  z.run(delayDown);
  EXPECT_TRUE(showsText(z, ".10", delayX, delayY)) << "no further";
  // At .10 the frames change about ten times a second.
  std::vector<int> frames = framesOver(z, 1.0);
  // Start is 3 and End 4, so each step changes the picture and is counted, along with the frame
  // showing at the outset.
  EXPECT_GE(frames.size(), 9u);
  EXPECT_LE(frames.size(), 11u);
}

TEST(AnimationPreview, AHeldButtonActsAtOnceAndThenEveryQuarterSecond) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  paintSheet(z);
  openPreview(z, 0);
  // The press takes End from 1 to 2. The looks then fall at 0.2, 0.3 and 0.55 seconds, on either
  // side of the repeats at 0.25 and 0.5.
  z.run("move 188 82\npress");
  EXPECT_TRUE(showsText(z, "2", endX, endY)) << "at once";
  z.run("wait 0.2");
  EXPECT_TRUE(showsText(z, "2", endX, endY));
  z.run("wait 0.1");
  EXPECT_TRUE(showsText(z, "3", endX, endY)) << "after a quarter second";
  z.run("wait 0.25");
  EXPECT_TRUE(showsText(z, "4", endX, endY));
  z.run("release\nwait 0.5");
  EXPECT_TRUE(showsText(z, "4", endX, endY)) << "released";
  z.run("press\nrelease");
  EXPECT_TRUE(showsText(z, "5", endX, endY)) << "a new press acts at once";
}

TEST(AnimationPreview, HoldingTheButtonOnHoldFreezesThePlayback) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  paintSheet(z);
  openPreview(z, 0);
  // This point lies inside the Hold box, which spans x 198 to 240 and y 80 to 102.
  z.run("move 220 90\npress");
  const int frozen = shownFrame(z);
  z.run("wait 1.0");
  EXPECT_EQ(shownFrame(z), frozen);
  EXPECT_TRUE(previewOpen(z));
  z.run("release");
  // Half a second is longer than one delay of .30, so at least one change must be seen.
  EXPECT_GT(framesOver(z, 0.5).size(), 1u) << "released, the playback goes on";
}

TEST(AnimationPreview, EndsOnEscARightClickOrAClickInTheWindow) {
  struct ExitCase {
    const char* name;
    const char* input;
    bool ends;
  };
  // The outline does not count as the window: clicks on its left, top and bottom lines leave the
  // preview open.
  const ExitCase cases[] = {
      {"Esc", "key Esc", true},
      {"right click on the panel", "click 200 100 right", true},
      {"right click far away", "click 300 180 right", true},
      {"left click in the window", "click 100 80", true},
      {"left click on the window's outline", "click 80 80", false},
      {"left click on the window's top outline", "click 100 50", false},
      {"left click on the window's bottom outline", "click 100 115", false},
      {"left click elsewhere", "click 300 180", false},
      {"left click on the panel's labels", "click 160 54", false},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    ZorbitSession z;
    z.startPastInfoBoxes();
    paintSheet(z);
    const sheet::Sheet& g = z.program().sheet;
    std::vector<std::vector<std::uint8_t>> sheet;
    // Saved before the preview covers part of the sheet, to prove afterwards that closing it
    // restores every cell.
    for (int k = 0; k < g.frameCount; ++k) sheet.push_back(z.cellPixels(k));
    constexpr int cell = 37;  // its middle is (158, 53)
    openPreview(z, cell);
    z.run(c.input);
    if (!c.ends) {
      EXPECT_TRUE(previewOpen(z));
      // Cases that leave the preview open are closed here, so the checks below apply to all of
      // them.
      z.run("key Esc");
    }
    EXPECT_FALSE(previewOpen(z));
    for (int k = 0; k < g.frameCount; ++k) ASSERT_EQ(z.cellPixels(k), sheet[k]) << "cell " << k;
    // The pointer returns to the middle of the cell, even after a click at (300, 180).
    EXPECT_EQ(z.machine().pointerHalfX(), 2 * 158) << "the pointer is back";
    EXPECT_EQ(z.machine().pointerY(), 53);
    EXPECT_TRUE(z.machine().pointerVisible());
    z.run("key Enter");
    EXPECT_EQ(z.pixel(11, 10), 15) << "the main loop opens the edit menu again";
  }
}

TEST(AnimationPreview, ASecondPreviewKeepsTheDelayAndSkipsTheInfoBox) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  paintSheet(z);
  openPreview(z, 0);
  // Five clicks of .02 raise the delay from .30 to .40, which the next preview must still show,
  // while Start and End follow the new cell.
  z.run(repeat(delayUp, 5) + "key Esc");
  editCell(z, 7, animate);
  EXPECT_FALSE(infoBoxOpen(z));
  ASSERT_TRUE(previewOpen(z));
  EXPECT_TRUE(showsText(z, ".40", delayX, delayY));
  EXPECT_TRUE(showsText(z, "7", startX, startY));
  EXPECT_TRUE(showsText(z, "8", endX, endY));
}

}  // namespace
