// A map drawn by Tiled's own renderer, tmxrasterizer, from a sheet that
// zorbit-convert exported with a border and spacing: the tileset names the
// sheet's margin and spacing, and every tile of the map must show its frame
// pixel for pixel. Skipped where tmxrasterizer or Pillow is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/convert_fixture.h"

namespace {

using namespace testing_support;

// The picture as RGBA, row by row: width, height, then the bytes in hex.
constexpr const char* dumpRgba = R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGBA')
print(im.width, im.height, im.tobytes().hex())
)";

// The fixture stops a test before its body when a tool it needs is absent, so a machine without
// them reports a skip instead of a failure. GTEST_SKIP returns from SetUp at once, so Pillow is
// only looked for when tmxrasterizer was found.
class ConvertTiled : public ConvertTest {
 protected:
  void SetUp() override {
    // This is the same absolute path that the test body runs, so the check and the command cannot
    // pick different programs from PATH.
    if (access("/usr/bin/tmxrasterizer", X_OK) != 0) {
      GTEST_SKIP() << "tmxrasterizer (Debian's tiled) is not installed";
    }
    if (!pillowAvailable()) GTEST_SKIP() << "/usr/bin/python3 with Pillow (PIL) is not installed";
  }
};

TEST_F(ConvertTiled, TmxrasterizerDrawsEveryTileFromASheetWithBorderAndSpacing) {
  struct Case {
    const char* name;
    int border, spacing, scale;
  };
  // The first row has border and spacing both nonzero and different, so exchanging them would
  // show. The second adds scaling, and the third has no border at all, so the first tile starts at
  // pixel 0.
  const Case cases[] = {{"border and spacing", 3, 2, 1},
                        {"montage's +1+1, scaled", 1, 2, 2},
                        {"spacing alone", 0, 5, 1}};
  constexpr int w = 5, h = 4, mapColumns = 3, mapRows = 2;
  const std::vector<Frame> frames = randomFrames(w, h, 7, 11);
  const Palette6 palette = testPalette();
  writeFile("TILES.SPR", spriteFileBytes(frames));
  // The largest index in the map is 6, so at least seven frames must exist. On a sheet of three
  // columns they reach a third row, which makes a wrong vertical spacing visible too.
  writeFile("COLOURS.PAL", paletteFileBytes(palette));
  // The map's tiles: frames, out of order, one twice.
  const int tiles[mapRows][mapColumns] = {{3, 0, 6}, {5, 3, 1}};
  for (const Case& c : cases) {
    const ConvertRun run =
        convert({"export", "@TILES.SPR", "--palette", "@COLOURS.PAL", "-o", "@tiles.png",
                 "--columns", "3", "--border", std::to_string(c.border), "--spacing",
                 std::to_string(c.spacing), "--scale", std::to_string(c.scale)});
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    const int tw = w * c.scale, th = h * c.scale;
    // The border counts on both sides, but spacing lies only between tiles, so three tiles have
    // two gaps. For the first case this gives 2 * 3 + 3 * 5 + 2 * 2 = 25 wide and 6 + 12 + 4 = 22
    // high. Border and spacing are not multiplied by the scale.
    const int sheetWidth = 2 * c.border + 3 * tw + 2 * c.spacing;
    const int sheetHeight = 2 * c.border + 3 * th + 2 * c.spacing;
    std::ostringstream map;
    map << R"(<?xml version="1.0" encoding="UTF-8"?>)"
        << "\n<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\""
        << mapColumns << "\" height=\"" << mapRows << "\" tilewidth=\"" << tw << "\" tileheight=\""
        << th << "\" infinite=\"0\" nextlayerid=\"2\" nextobjectid=\"1\">\n"
        << " <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"" << tw << "\" tileheight=\"" << th
        << "\" spacing=\"" << c.spacing << "\" margin=\"" << c.border
        << "\" tilecount=\"9\" columns=\"3\">\n  <image source=\"tiles.png\" width=\"" << sheetWidth
        << "\" height=\"" << sheetHeight << "\"/>\n </tileset>\n"
        << " <layer id=\"1\" name=\"ground\" width=\"" << mapColumns << "\" height=\"" << mapRows
        << "\">\n  <data encoding=\"csv\">\n";
    for (int y = 0; y < mapRows; ++y) {
      for (int x = 0; x < mapColumns; ++x) {
        // Tile numbers in the map start at firstgid, here 1, and 0 would mean an empty cell, hence
        // the + 1. The addition binds tighter than <<. Every number but the very last is followed
        // by a comma, also at a row's end: "4,1,7," then "6,4,2".
        map << tiles[y][x] + 1 << (y + 1 < mapRows || x + 1 < mapColumns ? "," : "");
      }
      map << "\n";
    }
    map << "  </data>\n </layer>\n</map>\n";
    const std::string text = map.str();
    writeFile("map.tmx", Bytes(text.begin(), text.end()));
    // Each case writes the same file name, so a picture left by the previous case could otherwise
    // be compared if the renderer wrote nothing. Removing a file that does not exist is no error.
    std::filesystem::remove(path("map.png"));
    // The offscreen platform lets the Qt program run without a display, and smoothing is off
    // because blended pixels would break the exact comparison.
    const std::string command =
        "QT_QPA_PLATFORM=offscreen /usr/bin/tmxrasterizer --no-smoothing '" + path("map.tmx") +
        "' '" + path("map.png") + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << c.name;

    // The script prints width, height and one unbroken run of hex digits, so three extractions
    // read it all. If it prints nothing, the sizes stay 0 and the assertions below stop the test
    // before any byte is indexed.
    std::istringstream in(python(dumpRgba, {"@map.png"}));
    int width = 0, height = 0;
    std::string hex;
    in >> width >> height >> hex;
    ASSERT_EQ(width, mapColumns * tw) << c.name;
    ASSERT_EQ(height, mapRows * th) << c.name;
    const Bytes got = fromHex(hex);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Whole division finds the map cell and the remainder, divided by the scale, the frame's
        // pixel. At scale 2 tiles are 10 x 8, so picture pixel (13, 9) is in column 1, row 1,
        // which shows frame 3, and there it is the frame's pixel (1, 0), index 1.
        const Frame& f = frames[static_cast<std::size_t>(tiles[y / th][x / tw])];
        const Rgb& colour = palette[f.pixels[static_cast<std::size_t>((y % th) / c.scale * w +
                                                                      (x % tw) / c.scale)]];
        const std::size_t at = 4 * static_cast<std::size_t>(y * width + x);
        const int expected[] = {widen(colour.r), widen(colour.g), widen(colour.b), 255};
        // Mismatches are counted, not reported one by one, so a shifted tile gives one message per
        // case. Alpha is compared as well: each pixel must be fully opaque.
        for (int k = 0; k < 4; ++k) wrong += got[at + static_cast<std::size_t>(k)] != expected[k];
      }
    }
    EXPECT_EQ(wrong, 0) << c.name << ": components that differ from the frames";
  }
}

}  // namespace
