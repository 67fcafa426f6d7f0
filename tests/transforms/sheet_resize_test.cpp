#include "transforms/sheet_resize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/text.h"
#include "platform/forwarding_platform.h"
#include "support/cell_fixtures.h"
#include "support/zorbit_session.h"

namespace {

using testing_support::clickEditItem;
using testing_support::resize;
using testing_support::ZorbitSession;
using transforms::ResizeControl;
using transforms::ResizeCut;

// Screen points on the resize panel's buttons.
constexpr const char* clickX1Down = "click 153 64";
constexpr const char* clickX1Up = "click 188 64";
constexpr const char* clickX2Down = "click 153 82";
constexpr const char* clickY1Up = "click 236 64";
constexpr const char* clickY2Down = "click 201 82";
constexpr const char* clickFrameUp = "click 188 100";
constexpr const char* clickApply = "click 210 100";

// A pattern that tells every cell and every pixel of it apart.
int patternAt(int cell, int column, int row) { return (cell * 5 + column * 3 + row * 7 + 1) % 256; }

// Writes the pattern into every cell of the sheet on the screen.
void paintCells(ZorbitSession& z) {
  for (int k = 0; k < z.program().sheet.frameCount; ++k) {
    testing_support::paintCell(z, k, [k](int c, int r) { return patternAt(k, c, r); });
  }
}

std::vector<std::uint8_t> patternOf(int cell, int x1, int y1, int x2, int y2) {
  std::vector<std::uint8_t> out;
  for (int r = y1; r <= y2; ++r)
    for (int c = x1; c <= x2; ++c) out.push_back(static_cast<std::uint8_t>(patternAt(cell, c, r)));
  return out;
}

bool gridIntact(ZorbitSession& z) {
  const sheet::Sheet& g = z.program().sheet;
  // The current cell's box may show its black dashes on its grid lines.
  auto onBox = [&](int x, int y) {
    bool inX = x >= g.boxX && x <= g.boxX + g.pitchX, inY = y >= g.boxY && y <= g.boxY + g.pitchY;
    return (inY && (x == g.boxX || x == g.boxX + g.pitchX)) ||
           (inX && (y == g.boxY || y == g.boxY + g.pitchY));
  };
  auto lineOk = [&](int x, int y) {
    int c = z.pixel(x, y);
    return c == 8 || (c == 0 && onBox(x, y));
  };
  for (int y = 0; y <= g.rows * g.pitchY; ++y)
    for (int x = 0; x <= g.columns * g.pitchX; x += g.pitchX)
      if (!lineOk(x, y)) return false;
  for (int y = 0; y <= g.rows * g.pitchY; y += g.pitchY)
    for (int x = 0; x <= g.columns * g.pitchX; ++x)
      if (!lineOk(x, y)) return false;
  return true;
}

// Whether the screen shows exactly this text, in colour over black, in the
// character cells from (x, y); row 7 of a cell (descenders only) lies on the
// value boxes' outlines and is left out.
bool showsText(ZorbitSession& z, const std::string& text, int x, int y, int colour) {
  screen::Surface expected;
  dialogs::drawText(expected, text, x, y, colour);
  for (int yy = y; yy < y + 7; ++yy)
    for (int xx = x; xx <= x + 8 * static_cast<int>(text.size()); ++xx)
      if (z.pixel(xx, yy) != expected.pixels[yy * 320 + xx]) return false;
  return true;
}

int spriteFiles(ZorbitSession& z) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(z.directory())) {
    std::string ext = e.path().extension().string();
    if (ext == ".spr" || ext == ".SPR") ++n;
  }
  return n;
}

bool resizeScreenOpen(ZorbitSession& z) {
  return z.pixel(146, 80) == 7 && z.pixel(245, 80) == 7 && showsText(z, "Apply", 198, 96, 7);
}

// A 20 x 20 sheet with the pattern, the edit menu's Resize opened on cell 5
// (the pointer at (115, 10)), and "No" to the save question.
void openResize(ZorbitSession& z) {
  z.startPastInfoBoxes();
  paintCells(z);
  z.run("click 115 10\n" + clickEditItem(resize));
  ASSERT_EQ(z.pixel(242, 20), 15) << "the save question's box reaches x 242";
  z.run("click 40 34");
  ASSERT_TRUE(resizeScreenOpen(z));
}

TEST(ResizeCut, ControlsStopAtTheLimitsOfTheCut) {
  sheet::Sheet wide = sheet::laidOutSheet(32, 16);
  struct Case {
    const char* name;
    ResizeCut before;
    ResizeControl control;
    ResizeCut after;
  };
  const Case cases[] = {
      {"X2 down from 19 with X1 at 17",
       {17, 19, 0, 15, 0},
       ResizeControl::x2Down,
       {17, 19, 0, 15, 0}},
      {"X2 down with room", {10, 19, 0, 15, 0}, ResizeControl::x2Down, {10, 18, 0, 15, 0}},
      {"X1 up stops at X2 - 2", {17, 19, 0, 15, 0}, ResizeControl::x1Up, {17, 19, 0, 15, 0}},
      {"X1 up with room", {16, 19, 0, 15, 0}, ResizeControl::x1Up, {17, 19, 0, 15, 0}},
      {"X1 down stops at 0", {0, 31, 0, 15, 0}, ResizeControl::x1Down, {0, 31, 0, 15, 0}},
      {"X2 up stops at width - 1", {0, 31, 0, 15, 0}, ResizeControl::x2Up, {0, 31, 0, 15, 0}},
      {"X2 up with room", {0, 30, 0, 15, 0}, ResizeControl::x2Up, {0, 31, 0, 15, 0}},
      {"Y2 up stops at height - 1 of 32 x 16",
       {0, 31, 0, 15, 0},
       ResizeControl::y2Up,
       {0, 31, 0, 15, 0}},
      {"Y2 down stops at Y1 + 2", {0, 31, 5, 7, 0}, ResizeControl::y2Down, {0, 31, 5, 7, 0}},
      {"Y1 up stops at Y2 - 2", {0, 31, 5, 7, 0}, ResizeControl::y1Up, {0, 31, 5, 7, 0}},
      {"Y1 down stops at 0", {0, 31, 0, 7, 0}, ResizeControl::y1Down, {0, 31, 0, 7, 0}},
      {"Y1 up with room", {0, 31, 4, 7, 0}, ResizeControl::y1Up, {0, 31, 5, 7, 0}},
      {"Frame down stops at 0", {0, 31, 0, 15, 0}, ResizeControl::frameDown, {0, 31, 0, 15, 0}},
      {"Frame down with room", {0, 31, 0, 15, 5}, ResizeControl::frameDown, {0, 31, 0, 15, 4}},
      {"Frame up stops at the last frame",
       {0, 31, 0, 15, 98},
       ResizeControl::frameUp,
       {0, 31, 0, 15, 98}},
      {"Frame up with room", {0, 31, 0, 15, 97}, ResizeControl::frameUp, {0, 31, 0, 15, 98}},
  };
  ASSERT_EQ(wide.frameCount, 99);
  for (const Case& c : cases) {
    ResizeCut cut = c.before;
    transforms::changeCut(cut, c.control, wide);
    EXPECT_EQ(cut.cropX1, c.after.cropX1) << c.name;
    EXPECT_EQ(cut.cropX2, c.after.cropX2) << c.name;
    EXPECT_EQ(cut.cropY1, c.after.cropY1) << c.name;
    EXPECT_EQ(cut.cropY2, c.after.cropY2) << c.name;
    EXPECT_EQ(cut.previewFrame, c.after.previewFrame) << c.name;
  }
}

TEST(ResizeCut, ButtonsAreHitEdgesIncluded) {
  struct Case {
    int x, y;
    ResizeControl control;
  };
  const Case cases[] = {
      {148, 60, ResizeControl::x1Down},   {158, 68, ResizeControl::x1Down},
      {159, 64, ResizeControl::none},     {182, 64, ResizeControl::none},
      {183, 60, ResizeControl::x1Up},     {193, 68, ResizeControl::x1Up},
      {194, 64, ResizeControl::none},     {148, 78, ResizeControl::x2Down},
      {193, 86, ResizeControl::x2Up},     {148, 96, ResizeControl::frameDown},
      {187, 100, ResizeControl::frameUp}, {196, 60, ResizeControl::y1Down},
      {241, 68, ResizeControl::y1Up},     {206, 86, ResizeControl::y2Down},
      {231, 78, ResizeControl::y2Up},     {196, 94, ResizeControl::apply},
      {241, 106, ResizeControl::apply},   {242, 100, ResizeControl::none},
      {150, 59, ResizeControl::none},     {150, 69, ResizeControl::none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(transforms::resizeControlAt(c.x, c.y), c.control) << "(" << c.x << ", " << c.y << ")";
  }
}

TEST(SheetResize, ShowsTheClickedFrameWithItsOutlineAndTheWholeFrameAsTheCut) {
  ZorbitSession z;
  openResize(z);
  EXPECT_EQ(z.machine().pointerHalfX(), 2 * 187);
  EXPECT_EQ(z.machine().pointerY(), 100);
  EXPECT_TRUE(z.machine().pointerVisible());
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 20; ++c)
      ASSERT_EQ(z.pixel(81 + c, 51 + r), patternAt(5, c, r)) << "frame 5 at " << c << ", " << r;
  EXPECT_EQ(z.pixel(80, 60), 1) << "the frame outline";
  EXPECT_EQ(z.pixel(101, 71), 1);
  EXPECT_EQ(z.pixel(102, 60), 0);
  EXPECT_EQ(z.pixel(145, 80), 7) << "the view's box, right of the frame";
  EXPECT_EQ(z.pixel(120, 115), 7) << "and below it";
  EXPECT_TRUE(showsText(z, "0", 159, 61, 7)) << "X1";
  EXPECT_TRUE(showsText(z, "19", 159, 79, 7)) << "X2";
  EXPECT_TRUE(showsText(z, "5", 159, 97, 7)) << "Frame";
  EXPECT_TRUE(showsText(z, "0", 207, 61, 7)) << "Y1";
  EXPECT_TRUE(showsText(z, "19", 207, 79, 7)) << "Y2";
  EXPECT_TRUE(showsText(z, "20X20", 148, 107, 7));
  EXPECT_TRUE(showsText(z, "X1 ", 148, 52, 7));
  EXPECT_TRUE(showsText(z, "Frame", 148, 88, 7));
  EXPECT_EQ(z.pixel(150, 62), 8) << "the X1 down button";
}

TEST(SheetResize, TheViewFollowsTheControlsAndTheSizeText) {
  ZorbitSession z;
  openResize(z);
  z.run(std::string(clickX1Up) + "\n" + clickX1Up);
  EXPECT_TRUE(showsText(z, "2", 159, 61, 7));
  EXPECT_TRUE(showsText(z, "18X20", 148, 107, 7));
  // The cut outline in the cursor colour (14) runs down column 80 + 2 and
  // shows the picture XOR 14 where it crosses it.
  for (int r = 0; r < 20; ++r) EXPECT_EQ(z.pixel(82, 51 + r), patternAt(5, 1, r) ^ 14) << r;
  EXPECT_EQ(z.pixel(83, 60), patternAt(5, 2, 9));
  // The frame's outline is drawn again over the cut's where they meet.
  EXPECT_EQ(z.pixel(101, 60), 1) << "the frame outline's right line";
  EXPECT_EQ(z.pixel(90, 71), 1) << "its bottom line";
  z.run(std::string(clickY2Down) + "\n" + clickFrameUp);
  EXPECT_TRUE(showsText(z, "18X19", 148, 107, 7));
  EXPECT_TRUE(showsText(z, "18", 207, 79, 7));
  EXPECT_TRUE(showsText(z, "6", 159, 97, 7));
  EXPECT_EQ(z.pixel(90, 55), patternAt(6, 9, 4)) << "frame 6 in the view";
}

TEST(SheetResize, AHeldButtonActsAtOnceThenAboutEveryFifteenHundredths) {
  ZorbitSession z;
  openResize(z);
  z.run("move 188 64\npress");
  EXPECT_TRUE(showsText(z, "1", 159, 61, 7));
  z.run("wait 0.1");
  EXPECT_TRUE(showsText(z, "1", 159, 61, 7));
  z.run("wait 0.1");
  EXPECT_TRUE(showsText(z, "2", 159, 61, 7));
  z.run("wait 0.3");
  EXPECT_TRUE(showsText(z, "4", 159, 61, 7));
  z.run("release\nwait 0.3");
  EXPECT_TRUE(showsText(z, "4", 159, 61, 7)) << "nothing moves once released";
  z.run("move 153 64\npress\nrelease");
  EXPECT_TRUE(showsText(z, "3", 159, 61, 7)) << "a new press acts at once";
}

// The moments the program names to wake at (wakeBy), as it names them.
class WakeLog final : public platform::ForwardingPlatform {
 public:
  explicit WakeLog(platform::Platform& inner) : ForwardingPlatform(inner) {}
  void wakeBy(float moment) override {
    moments.push_back(moment);
    ForwardingPlatform::wakeBy(moment);
  }
  std::vector<float> moments;
};

// A session whose program's wake-up moments are logged in *log.
testing_support::SessionSetup loggingWakes(WakeLog*& log) {
  testing_support::SessionSetup setup;
  setup.between = [&log](platform::Platform& machine) {
    auto probe = std::make_unique<WakeLog>(machine);
    log = probe.get();
    return probe;
  };
  return setup;
}

TEST(SheetResize, NamesNoMomentToWakeAtUnlessAButtonIsHeld) {
  WakeLog* log = nullptr;
  ZorbitSession z(loggingWakes(log));
  openResize(z);
  ASSERT_NE(log, nullptr);
  // Nothing held: nothing is due, however long the screen waits.
  log->moments.clear();
  z.run("move 100 150\nwait 3");
  EXPECT_TRUE(log->moments.empty()) << log->moments.size() << " moments named, the first at "
                                    << (log->moments.empty() ? 0 : log->moments.front());
  // A held button is due to repeat 0.15 s after each step.
  z.run("move 188 64\npress");
  const float pressedAt = z.program().io->clock();
  z.run("wait 0.5");
  ASSERT_FALSE(log->moments.empty()) << "a held button names when it repeats";
  EXPECT_NEAR(log->moments.front(), pressedAt + 0.15f, 0.01f);
  // Released, nothing is due again.
  z.run("release\nmove 100 150\nwait 0.2");
  log->moments.clear();
  z.run("wait 3");
  EXPECT_TRUE(log->moments.empty()) << log->moments.size() << " moments named after the release";
}

TEST(SheetResize, ANewPressStartsItsRepeatAfresh) {
  // Released and pressed again in the middle of a period: the next step
  // comes a whole period after the new press, not when the old period runs
  // out.
  ZorbitSession z;
  openResize(z);
  z.run("move 188 64\npress\nwait 0.24");  // X1 up: 1 at once, 2 after 0.15 s
  ASSERT_TRUE(showsText(z, "2", 159, 61, 7));
  z.run("release\npress");  // 3 at once, 0.09 s into the period
  ASSERT_TRUE(showsText(z, "3", 159, 61, 7));
  z.run("wait 0.1");
  EXPECT_TRUE(showsText(z, "3", 159, 61, 7)) << "the old period's end is no step";
  z.run("wait 0.1");
  EXPECT_TRUE(showsText(z, "4", 159, 61, 7)) << "a whole period after the new press";
  z.run("release");
}

TEST(SheetResize, ApplyUntouchedKeepsEveryFrameAndResetsTheBox) {
  ZorbitSession z;
  openResize(z);
  z.run(clickApply);
  const shell::Program& p = z.program();
  EXPECT_FALSE(resizeScreenOpen(z));
  EXPECT_EQ(p.sheet.frameWidth, 20);
  EXPECT_EQ(p.sheet.frameCount, 135);
  for (int k = 0; k < 135; ++k) ASSERT_EQ(z.cellPixels(k), patternOf(k, 0, 0, 19, 19)) << k;
  EXPECT_TRUE(gridIntact(z));
  EXPECT_EQ(p.mouse.mouseX, 0);
  EXPECT_EQ(p.mouse.mouseY, 0);
  EXPECT_EQ(z.machine().pointerHalfX(), 0);
  EXPECT_EQ(p.sheet.boxX, 0);
  EXPECT_TRUE(z.machine().pointerVisible());
}

TEST(SheetResize, CuttingTwentyToSixteenGivesOneHundredNinetyEightCells) {
  ZorbitSession z;
  openResize(z);
  z.run(std::string(clickX1Up) + "\n" + clickX1Up + "\n" + clickX2Down + "\n" + clickX2Down + "\n" +
        clickY1Up + "\n" + clickY1Up + "\n" + clickY2Down + "\n" + clickY2Down);
  EXPECT_TRUE(showsText(z, "16X16", 148, 107, 7));
  z.run(clickApply);
  const sheet::Sheet& g = z.program().sheet;
  EXPECT_EQ(g.frameWidth, 16);
  EXPECT_EQ(g.frameHeight, 16);
  EXPECT_EQ(g.columns, 18);
  EXPECT_EQ(g.rows, 11);
  EXPECT_EQ(g.frameCount, 198);
  for (int k = 0; k < 135; ++k) ASSERT_EQ(z.cellPixels(k), patternOf(k, 2, 2, 17, 17)) << k;
  const std::vector<std::uint8_t> blank(16 * 16, 0);
  for (int k = 135; k < 198; ++k) ASSERT_EQ(z.cellPixels(k), blank) << k;
  EXPECT_TRUE(gridIntact(z));
  EXPECT_EQ(g.clipboard, screen::makeBlock(16, 16)) << "the clipboard is blank again";
}

TEST(SheetResize, EscAndAClickInTheViewLeaveTheSheetAsItWas) {
  // The view's outline is not inside it: a click there leaves nothing.
  for (const char* outline : {"click 80 80", "click 145 80", "click 100 50", "click 100 115"}) {
    ZorbitSession z;
    openResize(z);
    z.run(outline);
    EXPECT_TRUE(resizeScreenOpen(z)) << outline;
    z.run("key Esc");
  }
  for (const char* leave :
       {"key Esc", "click 100 80", "move 100 80\npress right\nrelease right\nkey Esc"}) {
    ZorbitSession z;
    openResize(z);
    z.run(std::string(clickX1Up) + "\n" + leave);
    const shell::Program& p = z.program();
    EXPECT_FALSE(resizeScreenOpen(z)) << leave;
    EXPECT_EQ(p.sheet.frameWidth, 20) << leave;
    for (int k = 0; k < 135; ++k) ASSERT_EQ(z.cellPixels(k), patternOf(k, 0, 0, 19, 19)) << leave;
    EXPECT_EQ(p.mouse.mouseX, 0) << leave;
    EXPECT_TRUE(z.machine().pointerVisible()) << leave;
    EXPECT_EQ(z.machine().keysWaiting(), 0u) << leave;
  }
}

TEST(SheetResize, TheQuestionsRowsGoOnAndOnlyACancelKeepsTheSheet) {
  struct Case {
    const char* name;
    const char* answer;
    bool resizes;
  };
  const Case cases[] = {
      {"No", "click 40 34", true},
      {"the empty fourth row", "click 40 42", true},
      {"the question row", "click 40 18", true},
      {"Esc", "key Esc", false},
      {"a click outside", "click 260 100", false},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    z.startPastInfoBoxes();
    paintCells(z);
    z.run("click 115 10\n" + clickEditItem(resize));
    z.run(c.answer);
    EXPECT_EQ(resizeScreenOpen(z), c.resizes) << c.name;
    if (c.resizes) {
      EXPECT_TRUE(showsText(z, "5", 159, 97, 7)) << c.name << ": frame 5 shown";
      z.run("key Esc");
    }
    EXPECT_EQ(spriteFiles(z), 0) << c.name << ": nothing saved";
    EXPECT_EQ(z.program().sheet.boxX, c.resizes ? 0 : 105) << c.name;
    for (int k = 0; k < 135; ++k) ASSERT_EQ(z.cellPixels(k), patternOf(k, 0, 0, 19, 19)) << c.name;
  }
}

TEST(SheetResize, YesSavesTheSheetFirstThenOpensTheResize) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  paintCells(z);
  // Yes, then the save: its info box, the outline over the first cell, the name.
  z.run("click 115 10\n" + clickEditItem(resize) +
        "\nclick 40 26\nkey Enter\nkey Enter\ntype sheet\nkey Enter");
  const std::vector<std::uint8_t> saved = z.readFile("SHEET.spr");
  ASSERT_EQ(saved.size(), 413u) << "one 20 x 20 frame";
  EXPECT_TRUE(std::equal(saved.begin() + 11, saved.end() - 2, patternOf(0, 0, 0, 19, 19).begin()));
  EXPECT_TRUE(resizeScreenOpen(z));
  z.run("key Esc");
  EXPECT_FALSE(resizeScreenOpen(z));
  EXPECT_EQ(z.program().sheet.frameWidth, 20);
}

}  // namespace
