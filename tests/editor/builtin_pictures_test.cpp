/*
 * Checks the pictures built into the editor: the tool icons, the RESTORE button and the figures
 * that cross the screen after Save. Each block is read as its width in bits, its height, then one
 * byte per pixel. Tests that change one word and then load again show that the tool icons and the
 * animation pictures load once. The animation is checked frame by frame with a RefreshRecorder as
 * the screen's io, and then through a whole session that runs Save.
 */
#include "editor/builtin_pictures.h"

#include <gtest/gtest.h>

#include <set>

#include "editor/editor_session.h"
#include "platform/forwarding_platform.h"
#include "platform/headless/headless_platform.h"

namespace {

using namespace editor_testing;
using screen::ConstWords;

// The first word is the width in bits, so 112 there means 14 pixels. start is a word index and
// must be the first word of a block.
std::set<int> coloursOf(const std::vector<std::uint16_t>& words, std::size_t start) {
  int w = words[start] / 8, h = words[start + 1];
  const std::uint8_t* p = screen::blockPixels(ConstWords(words), start);
  return std::set<int>(p, p + w * h);
}

TEST(ToolIcons, ShareTheGreyFrameAndUseOnlyItsColours) {
  editor::PictureState p;
  editor::loadToolIcons(p);
  // An icon needs 2 header words and 14 * 14 = 196 pixel bytes, or 98 words. That is 100 words of
  // a stride of 101, so icon i starts at 101 * i.
  ASSERT_EQ(p.toolIcons.size(), 12u * 101u);
  for (int i = 0; i < 12; ++i) {
    std::size_t start = 101 * i;
    EXPECT_EQ(p.toolIcons[start], 14 * 8) << "icon " << i + 1;
    EXPECT_EQ(p.toolIcons[start + 1], 14) << "icon " << i + 1;
    const std::uint8_t* px = screen::blockPixels(ConstWords(p.toolIcons), start);
    for (int k = 0; k < 14; ++k) {
      EXPECT_EQ(px[k], 7) << "icon " << i + 1 << " top border";
      EXPECT_EQ(px[13 * 14 + k], 7) << "icon " << i + 1 << " bottom border";
      EXPECT_EQ(px[k * 14], 7) << "icon " << i + 1 << " left border";
      EXPECT_EQ(px[k * 14 + 13], 7) << "icon " << i + 1 << " right border";
    }
    std::set<int> expected = i == 0 ? std::set<int>{0, 7, 8} : std::set<int>{7, 8};
    EXPECT_EQ(coloursOf(p.toolIcons, start), expected) << "icon " << i + 1;
  }
  const std::uint8_t* pencil = screen::blockPixels(ConstWords(p.toolIcons), 0);
  EXPECT_EQ(pencil[1 * 14 + 1], 0) << "the pencil's tip at the top left";
  EXPECT_EQ(pencil[12 * 14 + 11], 7) << "its other end at the bottom right";
}

TEST(ToolIcons, LoadOnceAndStandInTwoRows) {
  editor::PictureState p;
  editor::loadToolIcons(p);
  // Word 5 holds pixels 6 and 7 of the first icon's top border, which a load sets to 0x0707. The
  // flipped bit is a mark that a second load would wipe out.
  p.toolIcons[5] ^= 1;
  editor::loadToolIcons(p);
  EXPECT_NE(p.toolIcons[5], 0x0707) << "not loaded again";
  // Icons stand 14 pixels apart: icon 7 at 200 + 7 * 14 = 298 ends the first row, and the second
  // row starts with icon 8 at x 256.
  const std::pair<int, int> places[] = {{200, 70}, {214, 70}, {298, 70}, {256, 84}, {298, 84}};
  const int icons[] = {0, 1, 7, 8, 11};
  for (int k = 0; k < 5; ++k) {
    editor::IconPlace at = editor::iconPlace(icons[k]);
    EXPECT_EQ(std::make_pair(at.x, at.y), places[k]) << "icon " << icons[k] + 1;
  }
}

TEST(RestoreButton, IsAGreyButtonOfFortyFiveByEleven) {
  editor::PictureState p;
  editor::loadRestoreButton(p);
  // 45 * 11 = 495 pixel bytes round up to 248 words, plus 2 header words.
  ASSERT_EQ(p.restoreButton.size(), 250u);
  EXPECT_EQ(p.restoreButton[0], 360);
  EXPECT_EQ(p.restoreButton[1], 11);
  const std::uint8_t* px = screen::blockPixels(ConstWords(p.restoreButton));
  for (int x = 0; x < 45; ++x) {
    EXPECT_EQ(px[x], 7);
    EXPECT_EQ(px[10 * 45 + x], 7);
    if (x > 0 && x < 44) {
      EXPECT_EQ(px[9 * 45 + x], 8) << "the field under the letters";
    }
  }
  EXPECT_EQ(coloursOf(p.restoreButton, 0), (std::set<int>{7, 8}));
  // The R's stem in column 2, rows 3..8.
  for (int y = 3; y <= 8; ++y) EXPECT_EQ(px[y * 45 + 2], 7) << "row " << y;
}

TEST(AnimationPictures, HaveTheirColoursAndMasksMadeAsTheMaskCommandMakesThem) {
  editor::PictureState p;
  editor::loadAnimationPictures(p);
  // Eight blocks of 250 words, four pictures each followed by its mask, and one word more.
  ASSERT_EQ(p.animationPictures.size(), 2001u);
  const std::set<int> expected[] = {
      {0, 4, 5, 7, 8, 12, 41, 122}, {0, 4, 5, 7, 8, 12, 41}, {0, 4, 7}, {0, 4, 7}};
  const int pictures[] = {0, 2, 4, 6};
  for (int k = 0; k < 4; ++k) {
    std::size_t picture = 250 * pictures[k], mask = picture + 250;
    SCOPED_TRACE(testing::Message() << "picture " << pictures[k]);
    EXPECT_EQ(p.animationPictures[picture], 26 * 8);
    EXPECT_EQ(p.animationPictures[picture + 1], 19);
    EXPECT_EQ(p.animationPictures[mask], 26 * 8);
    EXPECT_EQ(p.animationPictures[mask + 1], 19);
    EXPECT_EQ(coloursOf(p.animationPictures, picture), expected[k]);
    const std::uint8_t* pic = screen::blockPixels(ConstWords(p.animationPictures), picture);
    const std::uint8_t* msk = screen::blockPixels(ConstWords(p.animationPictures), mask);
    // ANDing with the mask keeps the background where the picture is 0 and clears it elsewhere, so
    // that the XOR that follows puts down the picture's own colours unchanged.
    for (int i = 0; i < 26 * 19; ++i) ASSERT_EQ(msk[i], pic[i] == 0 ? 255 : 0) << "pixel " << i;
    if (pictures[k] < 4) {
      for (int y = 0; y < 19; ++y)
        EXPECT_EQ(pic[y * 26], 0) << "the head's first column, row " << y;
    }
  }
}

// The headless machine, held before the probe that forwards to it.
struct OwnsHeadless {
  // Held in a base class because bases are built in the order listed and before members: the
  // machine exists by the time ForwardingPlatform is given it.
  platform::HeadlessPlatform machine;
};

// A machine that remembers the screen at every display refresh.
class RefreshRecorder final : private OwnsHeadless, public platform::ForwardingPlatform {
 public:
  explicit RefreshRecorder(const screen::Surface& surface)
      : ForwardingPlatform(machine), surface_(surface) {}
  std::vector<std::vector<std::uint8_t>> frames;

  void waitRefresh() override {
    // Copied before the wait is passed on, so each frame is the screen as drawn for that refresh,
    // and later drawing cannot change it.
    frames.emplace_back(surface_.pixels.begin(), surface_.pixels.end());
    ForwardingPlatform::waitRefresh();
  }

 private:
  // A reference, so the surface must outlive the recorder; the test below declares its Screen
  // first.
  const screen::Surface& surface_;
};

TEST(SaveAnimation, PutsEachFigureThroughItsMaskOnePixelFurtherPerRefresh) {
  screen::Screen s;
  RefreshRecorder recorder(s.surface);
  s.io = &recorder;
  // A patterned background, so that the masks' work shows.
  for (int i = 0; i < 320 * 200; ++i) s.surface.pixels[i] = static_cast<std::uint8_t>(i * 7 % 251);
  const auto background = s.surface.pixels;
  editor::PictureState p;
  editor::playSaveAnimation(s, p);
  ASSERT_EQ(recorder.frames.size(), 251u);
  EXPECT_EQ(s.surface.pixels, background) << "the screen is as it was";
  const std::uint8_t* pictures = reinterpret_cast<const std::uint8_t*>(p.animationPictures.data());
  // Offsets are in bytes here: a block is 2 * 250 bytes, and the 4 skipped are its two header
  // words.
  auto picturePixel = [&](int k, int x, int y) { return pictures[2 * 250 * k + 4 + y * 26 + x]; };
  for (int step = 0; step < 251; ++step) {
    // The head swaps pictures 0 and 2 every 5 steps, the trail 4 and 6 every 15. At step 17 the
    // trail starts at x 27 and the head 25 pixels further on; 17 / 5 = 3 is odd and gives picture
    // 2, 17 / 15 = 1 gives picture 6.
    int x0 = 10 + step, lead = (step / 5) % 2 * 2, trail = (step / 15) % 2 * 2 + 4;
    const std::vector<std::uint8_t>& shown = recorder.frames[step];
    for (int y = 0; y < 19; ++y) {
      for (int x = 0; x < 51; ++x) {
        int sx = x0 + x, sy = 50 + y;
        int expected = background[sy * 320 + sx];
        // The trail is drawn last and covers the head's (transparent) first column.
        int k = x <= 25 ? trail : lead, px = x <= 25 ? x : x - 25;
        expected = (expected & picturePixel(k + 1, px, y)) ^ picturePixel(k, px, y);
        ASSERT_EQ(shown[sy * 320 + sx], expected) << "step " << step << " at " << sx << ", " << sy;
      }
    }
  }
}

// The screen without the grid lines, where the cell box blinks.
std::vector<std::uint8_t> cellsOnly(ZorbitSession& z) {
  std::vector<std::uint8_t> out;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // A cell is 20 pixels wide and high with a grid line before it, so the lines fall on
      // multiples of 21.
      if (x % 21 != 0 && y % 21 != 0) out.push_back(static_cast<std::uint8_t>(z.pixel(x, y)));
    }
  }
  return out;
}

TEST(SaveAnimation, AfterSaveLeavesTheSheetAsItWasAndLoadsItsPicturesOnce) {
  ZorbitSession z;
  z.startPastInfoBoxes();
  paintCell(z, 2, framePixels(z, [](int x, int y) { return (x * 3 + y) % 16; }));
  paintCell(z, 17, framePixels(z, [](int x, int y) { return x == y ? 12 : 0; }));
  const std::vector<std::uint8_t> before = cellsOnly(z);
  int refreshes = z.machine().refreshWaits();
  // Save, the main menu's fourth item: its info box, then Esc cancels the
  // outline; the animation plays whether or not anything was saved.
  const char* saveAndCancel = "key Esc\nclick 40 42\nkey Enter\nkey Esc";
  z.run(saveAndCancel);
  EXPECT_EQ(z.machine().refreshWaits() - refreshes, 251);
  ASSERT_TRUE(z.program().editor.pictures.animationLoaded);
  EXPECT_EQ(cellsOnly(z), before);
  EXPECT_TRUE(z.machine().pointerVisible());
  // A changed picture word survives the second Save: nothing is loaded again.
  std::uint16_t& word = z.program().editor.pictures.animationPictures[2000];
  // Word 2000 lies past the eight 250-word blocks, so changing it alters no picture.
  word = 0xABCD;
  z.run(saveAndCancel);
  // Read through the vector again, since a reload could have moved its storage and left the
  // reference dangling.
  EXPECT_EQ(z.program().editor.pictures.animationPictures[2000], 0xABCD);
  EXPECT_EQ(z.machine().refreshWaits() - refreshes, 502);
  EXPECT_EQ(cellsOnly(z), before);
}

}  // namespace
