// Trailing cells of a sheet whose empty tiles are not colour 0: a sheet that
// ImageMagick's montage makes, or that Pillow reorders, fills its gutter
// (spacing and border) and its empty tiles with one colour. Such trailing
// cells count as empty, with a note, and a cell with any drawing never does.
#include <gtest/gtest.h>

#include <array>

#include "platform/png_writer.h"
#include "support/convert_fixture.h"

namespace {

using namespace testing_support;

class ConvertGutter : public ConvertTest {};

TEST_F(ConvertGutter, TrailingCellsOfTheGuttersOneColourAreEmpty) {
  constexpr int w = 4, h = 3, columns = 3, rows = 2, background = 5;
  const std::vector<Frame> frames = randomFrames(w, h, columns * rows, 17);
  struct Case {
    const char* name;
    int border, spacing;
    int drawn;            // cells with a drawing; the rest are one flat colour
    int flat;             // that colour
    int speck = -1;       // a cell given one pixel of another colour, -1 none
    int gutterSpeck = 0;  // a gutter pixel of colour 2 when 1
    std::vector<std::string> options;
    int frames;  // in the sprite file
    bool note;
  };
  const Case cases[] = {
      {"montage's +1+1: two empty tiles", 1, 2, 4, background, -1, 0, {}, 4, true},
      {"--frames takes them", 1, 2, 4, background, -1, 0, {"--frames", "6"}, 6, false},
      {"a speck of drawing in the last", 1, 2, 4, background, 5, 0, {}, 6, false},
      {"spacing alone", 0, 1, 3, background, -1, 0, {}, 3, true},
      {"no gutter: the colour is a drawing", 0, 0, 4, background, -1, 0, {}, 6, false},
      {"a gutter of two colours", 1, 2, 4, background, -1, 1, {}, 6, false},
      {"empty tiles of colour 0 as ever", 1, 2, 2, 0, -1, 0, {}, 2, false},
  };
  std::array<platform::Rgb8, 256> palette{};
  for (int i = 0; i < 256; ++i) {
    palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i),
                                            static_cast<std::uint8_t>(255 - i),
                                            static_cast<std::uint8_t>(i * 3)};
  }
  for (const Case& c : cases) {
    const int width = 2 * c.border + columns * w + (columns - 1) * c.spacing;
    const int height = 2 * c.border + rows * h + (rows - 1) * c.spacing;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height),
                                     static_cast<std::uint8_t>(background));
    if (c.gutterSpeck) pixels[0] = 2;
    std::vector<Frame> want;
    for (int k = 0; k < columns * rows; ++k) {
      Frame f = k < c.drawn ? frames[static_cast<std::size_t>(k)]
                            : Frame{w, h, Bytes(w * h, static_cast<std::uint8_t>(c.flat))};
      if (k == c.speck) f.pixels[3] = 200;
      const int x0 = c.border + (k % columns) * (w + c.spacing);
      const int y0 = c.border + (k / columns) * (h + c.spacing);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          pixels[static_cast<std::size_t>((y0 + y) * width + x0 + x)] =
              f.pixels[static_cast<std::size_t>(y * w + x)];
        }
      }
      if (k < c.frames) want.push_back(f);
    }
    writeFile("sheet.png",
              platform::encodeIndexedPng(pixels.data(), width, height, palette, std::nullopt));
    std::vector<std::string> args = {"import",    "@sheet.png",
                                     "--frame",   "4x3",
                                     "--border",  std::to_string(c.border),
                                     "--spacing", std::to_string(c.spacing),
                                     "-o",        "@OUT.SPR"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ConvertRun run = convert(args);
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_TRUE(readFile("OUT.SPR") == spriteFileBytes(want)) << c.name;
    const std::string note = "took " + std::to_string(c.frames) +
                             " frames: the cells after them are empty or one flat colour, index " +
                             std::to_string(background) + ", the colour of the gutter";
    EXPECT_EQ(run.err.find(note) != std::string::npos, c.note) << c.name << ": " << run.err;
  }
}

}  // namespace
