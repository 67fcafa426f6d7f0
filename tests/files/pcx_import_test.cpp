// The main menu's load... / PCX as a user does it, on pictures that
// ImageMagick and Pillow made (tests/fixtures/README.md), compared pixel by
// pixel with what Pillow's decoder reads from them.
#include "files/pcx_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/palette_file.h"
#include "support/pcx_fixtures.h"
#include "support/zorbit_session.h"

namespace {

using testing_support::PillowDecoding;
using testing_support::readFixture;
using testing_support::ZorbitSession;

// load... / PCX / the first file of the chooser.
constexpr const char* openFirstPcx = "key Esc\nclick 40 26\nclick 40 26\nclick 50 30";

// The colour question's answers, and what each paints.
enum class Colours { usePalette, bestMatch, dontMatch, escape };
// Ties an answer to the colour question to the input that gives it. Rows of a box at (10, 10) are
// 8 pixels high, so clicks at y 18, 26, 34 and 42 hit items 1 to 4. Use PCX Palette needs a second
// click because it leads to the question about saving.
struct Treatment {
  Colours colours;
  const char* name;
  const char* answer;
};
const Treatment treatments[] = {
    {Colours::usePalette, "Use PCX Palette", "click 40 18\nclick 40 42"},  // then No to saving
    {Colours::bestMatch, "Best Match", "click 40 26"},
    {Colours::dontMatch, "Don't Match", "click 40 34"},
    {Colours::escape, "Esc", "key Esc"},
};

using Palette = std::array<screen::PaletteEntry, 256>;

// Also serves as the equality test for entries, since a sum of squares is 0 exactly when all three
// components agree.
int squaredDistance(const screen::PaletteEntry& a, const screen::PaletteEntry& b) {
  return (a.red - b.red) * (a.red - b.red) + (a.green - b.green) * (a.green - b.green) +
         (a.blue - b.blue) * (a.blue - b.blue);
}

// The list is flat, three 8-bit components to an entry, so it must reach index 3 * k + 2. Six bits
// put the picture's colours on the same scale as the program's palette, which the distance needs.
screen::PaletteEntry sixBits(const std::vector<std::uint8_t>& rgb, int k) {
  return {static_cast<std::int16_t>(formats::sixBitComponent(rgb[3 * k])),
          static_cast<std::int16_t>(formats::sixBitComponent(rgb[3 * k + 1])),
          static_cast<std::int16_t>(formats::sixBitComponent(rgb[3 * k + 2]))};
}

// The value the screen shows for a picture value under a treatment: for Best
// Match the first entry of the current palette at the least distance.
struct Expected {
  Colours colours;
  // Held by reference, like the picture's colours, so both must outlive this object. The tests
  // pass a copy of the palette made before the load, as loading may replace the live one.
  const Palette& current;
  const std::vector<std::uint8_t>& pictureRgb;

  int operator()(int v) const {
    // Entries 0 to 15 stay the program's own, so picture values that would fall on them move up by
    // 16: 5 shows as 21, while 21 stays 21.
    if (colours == Colours::usePalette) return v < 16 ? v + 16 : v;
    // Esc counts as Don't Match here: the value is painted as it is.
    if (colours != Colours::bestMatch) return v;
    const screen::PaletteEntry colour = sixBits(pictureRgb, v);
    int best = 0;
    // The strict comparison keeps the lowest of several equally near entries; with <= the last one
    // would win.
    for (int o = 1; o < 256; ++o)
      if (squaredDistance(colour, current[o]) < squaredDistance(colour, current[best])) best = o;
    return best;
  }
};

// Depends on both coordinates, so pixels that moved show up. At (299, 5) it gives 897 + 35 + 1 =
// 933, which wraps to 165.
int patternAt(int x, int y) { return (x * 3 + y * 7 + 1) % 256; }

// Covers every cell of the sheet with a pattern, leaving the grid.
void paintCells(ZorbitSession& z) {
  // Grid lines lie on the multiples of the pitch, so the loops run strictly between the outer
  // lines. The pixels go straight into the surface, 320 to a line, without any input to the
  // program.
  const sheet::Sheet& g = z.program().sheet;
  for (int y = 1; y < g.rows * g.pitchY; ++y)
    for (int x = 1; x < g.columns * g.pitchX; ++x)
      if (x % g.pitchX != 0 && y % g.pitchY != 0)
        z.program().surface.pixels[y * 320 + x] = static_cast<std::uint8_t>(patternAt(x, y));
}

// A grid pixel, apart from the dashed box that the main loop keeps on the
// current cell.
bool gridPixel(ZorbitSession& z, int x, int y) {
  // False has two meanings: a pixel inside a cell, or a grid pixel that the dashed box may cover.
  // Callers that want cell pixels must test the multiples of the pitch as well.
  const sheet::Sheet& g = z.program().sheet;
  if (x % g.pitchX != 0 && y % g.pitchY != 0) return false;
  // The box spans one pitch and includes both edges, which are grid lines shared with the
  // neighbouring cells.
  const bool onBox = x >= g.boxX && x <= g.boxX + g.pitchX && y >= g.boxY && y <= g.boxY + g.pitchY;
  return !onBox;
}

// Starts with frames of the given size and the built-in palette as DEFAULT.PAL.
void startWithFrames(ZorbitSession& z, int width, int height) {
  // The session is started at the end of this function, so a test puts its picture in the
  // directory first and does not start the session itself.
  std::string line = "\"zorbit 2.0\",\"DEFAULT.PAL\"," + std::to_string(width) + "," +
                     std::to_string(height) + ",14\r\n";
  z.writeFile("ZORBIT.INI", std::vector<std::uint8_t>(line.begin(), line.end()));
  Palette builtIn;
  for (int i = 0; i < 256; ++i) {
    builtIn[i] = {screen::defaultPalette[i][0], screen::defaultPalette[i][1],
                  screen::defaultPalette[i][2]};
  }
  // Once a configuration exists, the palette it names must exist too, or start-up stops at the
  // missing-palette message.
  z.writeFile("DEFAULT.PAL", formats::buildPaletteFile(builtIn));
  z.startPastInfoBoxes();
}

// A 256-colour PCX of the given pixels, each as a single value or a run of
// one, and the given 8-bit palette.
std::vector<std::uint8_t> encodePcx(int width, int height, const std::vector<std::uint8_t>& pixels,
                                    const std::vector<std::uint8_t>& rgb, int planes = 1) {
  // Header bytes not set below stay 0, among them the left and top edges, so the right and bottom
  // edges at 8 and 10 are the size less one. Sizes go into single low bytes: the width must be 1
  // to 255, the height 1 to 256.
  std::vector<std::uint8_t> file(128, 0);
  file[0] = 10;
  file[1] = 5;
  file[2] = 1;
  file[3] = 8;
  file[8] = static_cast<std::uint8_t>(width - 1);
  file[10] = static_cast<std::uint8_t>(height - 1);
  // Changes the header alone; the pixel data written below is not multiplied by the number of
  // planes.
  file[65] = static_cast<std::uint8_t>(planes);
  file[66] = static_cast<std::uint8_t>(width);
  for (std::uint8_t v : pixels) {
    // A byte of 192 or more has both top bits set and would be read as a run count, so it gets a
    // count of one in front: 200 becomes C1 C8, while 100 stays a single byte.
    if (v >= 192) file.push_back(0xC1);
    file.push_back(v);
  }
  // The marker belongs directly before the last 768 bytes, so the palette passed in must have
  // exactly that length.
  file.push_back(0x0C);
  file.insert(file.end(), rgb.begin(), rgb.end());
  return file;
}

TEST(PcxImport, EachTreatmentPaintsPillowsPixelsOntoTheCells) {
  for (const char* name : {"im_40x30", "pil_41x20", "pil_64x64"}) {
    const PillowDecoding pillow = testing_support::readPillowDecoding(name);
    for (const Treatment& t : treatments) {
      const std::string what = std::string(name) + ", " + t.name;
      ZorbitSession z;
      z.writeFile("picture.pcx", readFixture(std::string(name) + ".pcx"));
      z.startPastInfoBoxes();
      paintCells(z);
      // Copied before the load, because the comparisons below need the old palette and colour
      // table after the live ones may have changed.
      const Palette before = z.program().palette.palette;
      const auto colourTableBefore = z.machine().colourTable();
      z.run(std::string(openFirstPcx) + "\n" + t.answer);

      const Expected expected{t.colours, before, pillow.palette};
      for (int i = 0; i < pillow.height; ++i) {
        for (int j = 0; j < pillow.width; ++j) {
          // The picture's top left pixel goes to (1, 1), inside the outer grid lines. Picture
          // column 20 falls on x = 21, a grid line, and is lost. Multiples of 21 are tested
          // separately because gridPixel says false under the dashed box.
          if (gridPixel(z, j + 1, i + 1) || (j + 1) % 21 == 0 || (i + 1) % 21 == 0) continue;
          ASSERT_EQ(z.pixel(j + 1, i + 1), expected(pillow.index(j, i)))
              << what << ": line " << i << " column " << j;
        }
      }
      // Cell 14, right of every picture: cleared with the picture's palette,
      // kept otherwise.
      const int cornerX = 14 * 21 + 5, cornerY = 5;
      // The pattern is 165 at this point, so a cleared cell cannot be mistaken for a kept one.
      EXPECT_EQ(z.pixel(cornerX, cornerY),
                t.colours == Colours::usePalette ? 0 : patternAt(cornerX, cornerY))
          << what;
      // The name is expected in capitals after each of the answers, Esc included.
      EXPECT_EQ(z.program().currentFileName, "PICTURE.PCX") << what;

      const Palette& after = z.program().palette.palette;
      const auto& colourTable = z.machine().colourTable();
      for (int k = 0; k < 256; ++k) {
        // The first 16 entries survive even with the picture's palette, which is why picture
        // values below 16 are moved up.
        const screen::PaletteEntry want =
            t.colours == Colours::usePalette && k >= 16 ? sixBits(pillow.palette, k) : before[k];
        ASSERT_EQ(squaredDistance(after[k], want), 0) << what << ": entry " << k;
        if (k < 16 || t.colours != Colours::usePalette) {
          ASSERT_EQ(colourTable[k], colourTableBefore[k]) << what << ": display entry " << k;
        } else {
          ASSERT_EQ(colourTable[k][0], want.red) << what << ": display entry " << k;
          ASSERT_EQ(colourTable[k][2], want.blue) << what << ": display entry " << k;
        }
      }
    }
  }
}

TEST(PcxImport, ScreenSizedPicturesLoseTheColumnsAndLinesUnderTheGrid) {
  const PillowDecoding pillow = testing_support::readPillowDecoding("im_320x200");
  struct Case {
    int width, height;
    int lastColumn, bottomLine;  // the last pixel column, the bottom grid line
  };
  // The pitch is the frame size plus one grid pixel. Frames of 20 give 15 * 21 = 315 and 9 * 21 =
  // 189, frames of 64 give 4 * 65 = 260 and 3 * 65 = 195. For width 7 the limit is a cell's last
  // pixel, 39 * 8 - 1 = 311.
  const Case cases[] = {{20, 20, 315, 189}, {64, 64, 260, 195}, {7, 12, 311, 195}};
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height);
    ZorbitSession z;
    z.writeFile("PIC.PCX", readFixture("im_320x200.pcx"));
    startWithFrames(z, c.width, c.height);
    // Stops here if the configuration was not taken, since the pitches computed below would then
    // be wrong.
    ASSERT_EQ(z.program().sheet.frameWidth, c.width);
    // Fills the strip outside the grid with a marker value, so painting beyond the last cell
    // shows.
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        if (x > c.lastColumn || y > c.bottomLine) z.program().surface.pixels[y * 320 + x] = 77;
    // Answers Don't Match, so picture values can be compared without translation.
    z.run(std::string(openFirstPcx) + "\nclick 40 34");

    const int pitchX = c.width + 1, pitchY = c.height + 1;
    int painted = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (x > c.lastColumn || y > c.bottomLine) {
          ASSERT_EQ(z.pixel(x, y), 77) << what << ": outside the grid at " << x << ", " << y;
        } else if (x % pitchX == 0 || y % pitchY == 0) {
          // Grid pixels under the dashed box are passed over, as their colour varies.
          if (gridPixel(z, x, y)) {
            ASSERT_EQ(z.pixel(x, y), 8) << what << ": grid at " << x << ", " << y;
          }
        } else {
          ASSERT_EQ(z.pixel(x, y), pillow.index(x - 1, y - 1)) << what << ": at " << x << ", " << y;
          ++painted;
        }
      }
    }
    // Confirms that the loops compared every cell in full: 20 x 20 frames make 15 * 9 = 135 cells
    // of 400 pixels, 54000 in all.
    EXPECT_EQ(painted, z.program().sheet.frameCount * c.width * c.height) << what;
  }
}

TEST(PcxImport, BelowASixtyFourLinePictureTheBandGetsTheFilesTailThenZeros) {
  const std::vector<std::uint8_t> file = readFixture("pil_64x64.pcx");
  const PillowDecoding pillow = testing_support::readPillowDecoding("pil_64x64");
  // The tail: the palette marker and the 768 palette bytes, all below 192
  // in this fixture, so each is painted as one pixel.
  const std::vector<std::uint8_t> tail(file.end() - 769, file.end());
  // Makes sure that the 769 bytes start at the marker before the loop relies on their positions.
  ASSERT_EQ(tail[0], 0x0C);
  for (const Treatment& t : treatments) {
    // Esc is expected to paint the same values as Don't Match, which is covered.
    if (t.colours == Colours::escape) continue;
    ZorbitSession z;
    z.writeFile("P64.PCX", file);
    z.startPastInfoBoxes();
    paintCells(z);
    const Palette before = z.program().palette.palette;
    z.run(std::string(openFirstPcx) + "\n" + t.answer);
    const Expected expected{t.colours, before, pillow.palette};
    for (int y = 65; y < 189; ++y) {
      for (int x = 1; x <= 64; ++x) {
        if (x % 21 == 0 || y % 21 == 0) continue;
        const std::size_t n = static_cast<std::size_t>(y - 65) * 64 + (x - 1);
        const int raw = n < tail.size() ? tail[n] : 0;
        // Tail bytes and zeros get the same treatment as picture values: with the picture's
        // palette the marker 12 shows as 28 and a zero as 16, unlike cleared pixels, which are 0.
        ASSERT_EQ(z.pixel(x, y), expected(raw)) << t.name << ": at " << x << ", " << y;
      }
      // The next grid line is at x = 84, so these columns are the rest of the cell that the band's
      // right edge cuts through.
      for (int x = 65; x < 84; ++x) {
        if (y % 21 == 0) continue;
        const int kept = t.colours == Colours::usePalette ? 0 : patternAt(x, y);
        ASSERT_EQ(z.pixel(x, y), kept) << t.name << ": right of the band at " << x << ", " << y;
      }
    }
    EXPECT_EQ(z.pixel(30, 188), expected(0)) << t.name << ": zeros down to the last cell row";
  }
}

TEST(PcxImport, BestMatchWithTheSamePaletteKeepsEveryColourButADuplicate) {
  ZorbitSession z;
  std::vector<std::uint8_t> pixels(256), rgb;
  for (int k = 0; k < 256; ++k) {
    pixels[k] = static_cast<std::uint8_t>(k);
    for (int c = 0; c < 3; ++c)
      rgb.push_back(static_cast<std::uint8_t>(4 * screen::defaultPalette[k][c]));
  }
  // At 16 x 16 the picture fits inside the first 20 x 20 cell, so no colour is lost under a grid
  // line. The components times 4 fit a byte, 63 becoming 252, and must come back unchanged when
  // reduced to six bits.
  z.writeFile("SAME.PCX", encodePcx(16, 16, pixels, rgb));
  z.startPastInfoBoxes();
  z.run(std::string(openFirstPcx) + "\nclick 40 26");
  const Palette& current = z.program().palette.palette;
  int duplicates = 0;
  for (int k = 0; k < 256; ++k) {
    int first = 0;
    while (squaredDistance(current[first], current[k]) != 0) ++first;
    duplicates += first != k;
    ASSERT_EQ(z.pixel(k % 16 + 1, k / 16 + 1), first) << "colour " << k;
  }
  EXPECT_GT(duplicates, 0) << "the built-in palette holds a colour twice";
}

TEST(PcxImport, YesToSavingThePaletteWritesItUnderTheTypedName) {
  // Separates the file expected on disk from the name the program holds afterwards. Saving leaves
  // the typed name without an extension, deleting it leaves an empty name, and not saving keeps
  // the picture's name.
  struct Case {
    const char* name;
    const char* answer;
    const char* savedAs;  // nullptr: nothing written
    const char* fileName;
  };
  // The name box offers IM_40X30, all eight characters of the field.
  const std::string deleteOffer =
      "key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\n"
      "key Backspace\nkey Backspace\nkey Backspace\n";
  // This string and the next must live as long as the cases, which keep c_str() pointers into
  // them.
  const std::string yesHero = "click 40 34\n" + deleteOffer + "type hero\nkey Enter";
  const std::string yesNothing = "click 40 34\n" + deleteOffer + "key Enter";
  const Case cases[] = {
      {"Yes, hero", yesHero.c_str(), "HERO.pal", "HERO"},
      {"Yes, the offered name", "click 40 34\nkey Enter", "IM_40X30.pal", "IM_40X30"},
      {"Yes, the name deleted", yesNothing.c_str(), nullptr, ""},
      {"No", "click 40 42", nullptr, "IM_40X30.PCX"},
      {"Esc", "key Esc", nullptr, "IM_40X30.PCX"},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    z.writeFile("im_40x30.pcx", readFixture("im_40x30.pcx"));
    z.startPastInfoBoxes();
    // Use PCX Palette comes first, since the question about saving follows that answer.
    z.run(std::string(openFirstPcx) + "\nclick 40 18\n" + c.answer);
    EXPECT_EQ(z.program().currentFileName, c.fileName) << c.name;
    int palettes = 0;
    for (const auto& e : std::filesystem::directory_iterator(z.directory())) {
      std::string file = e.path().filename().string();
      // The first run writes DEFAULT.PAL itself, so it is left out. Both spellings of the
      // extension count, so an extra file in either form is noticed.
      if (file != "DEFAULT.PAL" && file.size() > 4 &&
          (file.ends_with(".pal") || file.ends_with(".PAL"))) {
        ++palettes;
      }
    }
    EXPECT_EQ(palettes, c.savedAs ? 1 : 0) << c.name;
    if (c.savedAs) {
      const std::vector<std::uint8_t> saved = z.readFile(c.savedAs);
      ASSERT_EQ(saved.size(), formats::paletteFileBytes) << c.name;
      const Palette reread = formats::parsePaletteFile(saved);
      for (int k = 0; k < 256; ++k)
        ASSERT_EQ(squaredDistance(reread[k], z.program().palette.palette[k]), 0)
            << c.name << " " << k;
    }
  }
}

// The box of a one-line-per-row message at (10, 10) whose longest row has
// `characters` characters and which has `rows` rows.
bool boxOpen(ZorbitSession& z, int characters, int rows) {
  // Characters are 8 x 8 pixels and the frame adds 8 each way: 16 characters and 3 rows end at
  // (146, 42). The pixel beyond the right edge must not have the face colour 7, which tells a
  // wider box apart.
  const int right = 10 + 8 * characters + 8, bottom = 10 + 8 * rows + 8;
  return z.pixel(right, 12) == 15 && z.pixel(right, bottom - 2) == 15 &&
         z.pixel(right + 1, 12) != 7 && z.pixel(12, bottom) == 8;
}

// Each question opens on its own item, with the pointer shown; the name box
// for the palette lies at (80, 70), the pointer hidden while the name is
// typed. Afterwards the picture lies on a grid drawn afresh.
TEST(PcxImport, EachQuestionOpensOnItsItemAndTheNameBoxHidesThePointer) {
  // Item k of a box at (10, 10) is highlighted when its row's first column
  // shows the bar's colour over the face.
  const auto highlighted = [](ZorbitSession& z, int k) { return z.pixel(15, 10 + 8 * k - 3) == 1; };
  ZorbitSession z;
  z.writeFile("im_40x30.pcx", readFixture("im_40x30.pcx"));
  z.startPastInfoBoxes();
  // The input ends while the question is open, so its state can be read before it is answered.
  z.run(openFirstPcx);
  EXPECT_TRUE(boxOpen(z, 16, 3)) << "the colour question";
  EXPECT_TRUE(highlighted(z, 2) && !highlighted(z, 1) && !highlighted(z, 3)) << "\"Best Match \"";
  EXPECT_TRUE(z.machine().pointerVisible()) << "the colour question";
  z.run("click 40 18");
  EXPECT_TRUE(highlighted(z, 3) && !highlighted(z, 4)) << "the palette question's Yes";
  EXPECT_TRUE(z.machine().pointerVisible()) << "the question about saving the palette";
  z.run("click 40 34");
  EXPECT_FALSE(z.machine().pointerVisible()) << "the name box";
  EXPECT_EQ(z.pixel(80, 71), 8) << "the name box's left edge";
  EXPECT_EQ(z.pixel(81, 70), 15) << "the name box's top edge";
  // The edges follow the same sum as in boxOpen: 80 + 8 * 15 + 8 = 208 and 70 + 8 * 3 + 8 = 102.
  EXPECT_EQ(z.pixel(208, 71), 15) << "the name box's right edge";
  EXPECT_EQ(z.pixel(81, 102), 8) << "the name box's bottom edge";
  z.run("key Enter");
  EXPECT_TRUE(z.machine().pointerVisible()) << "back on the sheet";
  for (const auto& [x, y] : {std::pair{21, 5}, std::pair{5, 21}, std::pair{105, 150}})
    EXPECT_EQ(z.pixel(x, y), 8) << "the grid at " << x << ", " << y;
}

TEST(PcxImport, FilesThatAreNotValidShowTheMessageAndLeaveTheSheet) {
  std::vector<std::uint8_t> good = readFixture("im_40x30.pcx");
  // Works on a copy, so each result differs from the good file in one byte.
  auto changed = [&](std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> file = good;
    file[at] = value;
    return file;
  };
  // The line length is a 16-bit field at 66 and 67, so both bytes are cleared to make it 0.
  std::vector<std::uint8_t> noLineLength = changed(66, 0);
  noLineLength[67] = 0;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
  };
  // Header and palette need 128 + 768 = 896 bytes, so 895 is one short. The last two cases spoil
  // bytes that are 10 and 1 in a valid picture.
  const Case cases[] = {
      {"empty", {}},
      {"shorter than header and palette",
       std::vector<std::uint8_t>(good.begin(), good.begin() + 895)},
      {"no bytes per line", noLineLength},
      {"manufacturer 11", changed(0, 11)},
      {"encoding 0", changed(2, 0)},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    z.writeFile("BAD.PCX", c.file);
    z.startPastInfoBoxes();
    paintCells(z);
    // A copy, because the surface itself changes while the message is drawn and removed.
    const std::vector<std::uint8_t> before(z.program().surface.pixels.begin(),
                                           z.program().surface.pixels.end());
    const Palette paletteBefore = z.program().palette.palette;
    const std::string fileNameBefore = z.program().currentFileName;
    z.run(openFirstPcx);
    EXPECT_TRUE(boxOpen(z, 18, 2)) << c.name << ": \"  Not a valid PCX.\" / \"       ok\"";
    EXPECT_EQ(z.pixel(15, 15), 1) << c.name << ": the message's row is highlighted";
    EXPECT_EQ(z.pixel(15, 23), 7) << c.name << ": \"       ok\" is not";
    EXPECT_TRUE(z.machine().pointerVisible()) << c.name;
    // Hits row 2, the ok row, which closes the message.
    z.run("click 40 26");
    EXPECT_FALSE(boxOpen(z, 18, 2)) << c.name;
    EXPECT_FALSE(boxOpen(z, 16, 3)) << c.name << ": no colour question";
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        if (!gridPixel(z, x, y) && x % 21 && y % 21) {
          ASSERT_EQ(z.pixel(x, y), before[y * 320 + x]) << c.name << " at " << x << ", " << y;
        }
    // Entry 20 is one that the picture's palette would replace; an entry below 16 is kept by a
    // successful load too and would prove nothing.
    EXPECT_EQ(squaredDistance(z.program().palette.palette[20], paletteBefore[20]), 0) << c.name;
    EXPECT_EQ(z.program().currentFileName, fileNameBefore) << c.name;
  }
}

TEST(PcxImport, MorePlanesAskUntilYesOrNo) {
  std::vector<std::uint8_t> pixels(32 * 8);
  for (std::size_t n = 0; n < pixels.size(); ++n) pixels[n] = static_cast<std::uint8_t>(n * 5);
  const std::vector<std::uint8_t> file =
      encodePcx(32, 8, pixels, std::vector<std::uint8_t>(768, 100), 3);
  struct Case {
    const char* name;
    const char* answers;
    bool imported;
  };
  // Esc and a click on row 1 leave the question open, so the No after them still finds it. With
  // Yes the second click, at the same place, picks Don't Match in the colour question.
  const Case cases[] = {
      {"No", "click 40 42", false},
      {"Esc, a message row, then No", "key Esc\nclick 40 18\nclick 40 42", false},
      {"Yes", "click 40 34\nclick 40 34", true},
  };
  for (const Case& c : cases) {
    ZorbitSession z;
    z.writeFile("PLANES.PCX", file);
    z.startPastInfoBoxes();
    const std::string fileNameBefore = z.program().currentFileName;
    z.run(openFirstPcx);
    EXPECT_TRUE(boxOpen(z, 20, 4)) << c.name << ": \"Not a 256 color PCX.\"";
    EXPECT_EQ(z.pixel(15, 15), 1) << c.name << ": the first row is highlighted";
    EXPECT_EQ(z.pixel(15, 23), 7) << c.name;
    EXPECT_TRUE(z.machine().pointerVisible()) << c.name;
    z.run(c.answers);
    EXPECT_FALSE(boxOpen(z, 20, 4)) << c.name;
    EXPECT_FALSE(boxOpen(z, 16, 3)) << c.name << ": no colour question waits";
    EXPECT_EQ(z.pixel(31, 5), c.imported ? (4 * 32 + 30) * 5 % 256 : 0) << c.name;
    EXPECT_EQ(z.program().currentFileName, c.imported ? "PLANES.PCX" : fileNameBefore) << c.name;
  }
}

}  // namespace
