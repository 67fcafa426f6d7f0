// zorbit-convert's import on colours: an exact colour keeps its entry, other
// colours go to the nearest, and an indexed PNG's own palette is used,
// matched or kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "convert/pillow_scripts.h"
#include "screen/palette.h"
#include "support/convert_fixture.h"

namespace {

using namespace testing_support;

// An indexed PNG by Pillow: width, height, raw indices, palette file (3
// bytes an entry, as many entries as it holds), the index made transparent
// (-1 for none), output.
constexpr const char* makeIndexed = R"(
import sys
from PIL import Image
w, h, raw, pal, t, out = sys.argv[1:7]
im = Image.frombytes('P', (int(w), int(h)), open(raw, 'rb').read())
im.putpalette(open(pal, 'rb').read())
if int(t) >= 0:
    im.save(out, transparency=int(t))
else:
    im.save(out)
)";

Palette6 defaultPalette6() {
  Palette6 p;
  for (int i = 0; i < 256; ++i) {
    const auto& e = screen::defaultPalette[static_cast<std::size_t>(i)];
    p[static_cast<std::size_t>(i)] = {e[0], e[1], e[2]};
  }
  return p;
}

// A grey ramp in entries 0..63 (v, v, v); the other entries colours of the
// test palette, none of them grey.
Palette6 greyRampPalette() {
  Palette6 p = testPalette();
  for (int v = 0; v < 64; ++v) p[static_cast<std::size_t>(v)] = {v, v, v};
  for (std::size_t i = 64; i < 256; ++i) {
    if (p[i].r == p[i].g && p[i].g == p[i].b) p[i].r = (p[i].r + 1) % 64;
  }
  return p;
}

Rgb shownColour(const Palette6& p, int i) {
  const Rgb& e = p[static_cast<std::size_t>(i)];
  return {widen(e.r), widen(e.g), widen(e.b)};
}

// The lowest entry that shows the same colour as entry i.
int lowestSameColour(const Palette6& p, int i) {
  int j = 0;
  while (!(shownColour(p, j) == shownColour(p, i))) ++j;
  return j;
}

// Frames of 16 x 16 pixels holding the given indices in order, the last
// frame filled up with the first index.
std::vector<Frame> framesOf(const std::vector<int>& indices) {
  std::vector<Frame> frames;
  for (std::size_t at = 0; at < indices.size(); at += 256) {
    Frame f{16, 16, Bytes(256, static_cast<std::uint8_t>(indices[0]))};
    for (std::size_t k = 0; k < 256 && at + k < indices.size(); ++k) {
      f.pixels[k] = static_cast<std::uint8_t>(indices[at + k]);
    }
    frames.push_back(std::move(f));
  }
  return frames;
}

Bytes paletteBytes(const std::vector<Rgb>& colours) {
  Bytes out;
  for (const Rgb& c : colours) {
    for (int v : {c.r, c.g, c.b}) out.push_back(static_cast<std::uint8_t>(v));
  }
  return out;
}

std::vector<Rgb> shownColours(const Palette6& p) {
  std::vector<Rgb> out;
  for (int i = 0; i < 256; ++i) out.push_back(shownColour(p, i));
  return out;
}

// The 6-bit value nearest to an 8-bit one, c x 63 / 255 rounded.
int narrow(int c) { return (c * 63 + 127) / 255; }

class ConvertColours : public ConvertTest {
 protected:
  void SetUp() override {
    if (!pillowAvailable()) GTEST_SKIP() << "/usr/bin/python3 with Pillow (PIL) is not installed";
  }

  // An indexed PNG of width x height pixels holding indices in order.
  void writeIndexedPng(const std::string& name, int width, const std::vector<int>& indices,
                       const std::vector<Rgb>& palette, int transparent = -1) const {
    Bytes raw(indices.begin(), indices.end());
    writeFile("raw", raw);
    writeFile("pal", paletteBytes(palette));
    python(makeIndexed, {std::to_string(width), std::to_string(indices.size() / width), "@raw",
                         "@pal", std::to_string(transparent), "@" + name});
  }
};

TEST_F(ConvertColours, AnExactColourKeepsItsEntryThroughRgb) {
  struct Case {
    const char* name;
    Palette6 palette;
    std::vector<int> indices;  // the sheet's pixels
    const char* mode;          // Pillow's mode of the PNG imported
  };
  // Every colour of the default palette, each by its lowest entry (entry 127
  // shows the white of entry 15).
  std::vector<int> everyColour;
  const Palette6 standard = defaultPalette6();
  for (int i = 0; i < 256; ++i) {
    if (lowestSameColour(standard, i) == i) everyColour.push_back(i);
  }
  std::vector<int> ramp;
  for (int v = 0; v < 64; ++v) ramp.push_back(v);
  const Case cases[] = {
      {"default palette, RGB", standard, everyColour, "RGB"},
      {"default palette, RGBA", standard, everyColour, "RGBA"},
      {"64-step grey ramp, RGB", greyRampPalette(), ramp, "RGB"},
      {"64-step grey ramp, greyscale", greyRampPalette(), ramp, "L"},
  };
  for (const Case& c : cases) {
    writeFile("P.PAL", paletteFileBytes(c.palette));
    const Bytes sheet = spriteFileBytes(framesOf(c.indices));
    writeFile("SHEET.SPR", sheet);
    ASSERT_EQ(convert({"export", "@SHEET.SPR", "--palette", "@P.PAL", "-o", "@sheet.png"}).status,
              0)
        << c.name;
    python(convertMode, {"@sheet.png", c.mode, "@colours.png"});
    const ConvertRun run = convert(
        {"import", "@colours.png", "--frame", "16x16", "--palette", "@P.PAL", "-o", "@BACK.SPR"});
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_EQ(run.err, "") << c.name;
    EXPECT_TRUE(readFile("BACK.SPR") == sheet) << c.name << ": the indices changed";
  }
  EXPECT_EQ(lowestSameColour(standard, 127), 15);
}

// The first entry at the least squared distance to the palette's colours as
// an exported PNG shows them, in 8-bit red, green and blue.
int nearest(const Palette6& p, int r, int g, int b) {
  int best = 0, bestDistance = 1 << 30;
  for (int o = 0; o < 256; ++o) {
    const int dr = r - widen(p[o].r), dg = g - widen(p[o].g), db = b - widen(p[o].b);
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = o;
    }
  }
  return best;
}

TEST_F(ConvertColours, ColoursThatMatchNoEntryGoToTheNearest) {
  Palette6 palette = testPalette();
  palette[200] = palette[10];  // a tie: the lower entry wins
  writeFile("COLOURS.PAL", paletteFileBytes(palette));
  struct Case {
    const char* mode;
    int channels;
  };
  const Case cases[] = {{"RGB", 3}, {"RGBA", 4}, {"L", 1}};
  for (const Case& c : cases) {
    // Two 4 x 4 frames side by side: colours between the palette's, the top
    // values and entry 10's exact colour.
    const int width = 8, height = 4;
    Bytes raw;
    std::vector<Frame> expected(2, Frame{4, 4, Bytes(16)});
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int i = y * width + x;
        int rgb[3] = {(i * 37 + 2) % 256, (i * 4 + 6) % 256, 255 - i * 3};
        if (i == 5) {
          rgb[0] = widen(palette[10].r);
          rgb[1] = widen(palette[10].g);
          rgb[2] = widen(palette[10].b);
        }
        if (c.channels == 1) rgb[1] = rgb[2] = rgb[0];
        const bool clear = c.channels == 4 && i % 7 == 3;
        for (int k = 0; k < std::min(c.channels, 3); ++k) raw.push_back(rgb[k]);
        if (c.channels == 4) raw.push_back(clear ? 0 : (i % 2 ? 255 : 1));
        expected[x / 4].pixels[y * 4 + x % 4] =
            clear ? 0 : static_cast<std::uint8_t>(nearest(palette, rgb[0], rgb[1], rgb[2]));
      }
    }
    writeFile("raw", raw);
    python(makePng, {c.mode, "8", "4", "@raw", "-", "@colours.png"});
    const ConvertRun run = convert(
        {"import", "@colours.png", "--frame", "4x4", "--palette", "@COLOURS.PAL", "-o", "@M.SPR"});
    ASSERT_EQ(run.status, 0) << c.mode << ": " << run.err;
    EXPECT_TRUE(readFile("M.SPR") == spriteFileBytes(expected)) << c.mode;
  }
  // Pixel 5 does meet the tie between entries 10 and 200.
  EXPECT_EQ(nearest(palette, widen(palette[10].r), widen(palette[10].g), widen(palette[10].b)), 10);
}

TEST_F(ConvertColours, AnIndexedPngsOwnPaletteIsMatchedOrKept) {
  const Palette6 ours = testPalette();
  writeFile("OURS.PAL", paletteFileBytes(ours));
  std::vector<Rgb> reversed = shownColours(ours);
  std::reverse(reversed.begin(), reversed.end());
  std::vector<Rgb> between = shownColours(ours);  // every colour a little off
  for (Rgb& c : between) c.r = c.r < 128 ? c.r + 3 : c.r - 3;
  std::vector<Rgb> same = shownColours(ours);
  std::vector<int> all;
  for (int i = 0; i < 256; ++i) all.push_back(i);

  struct Case {
    const char* name;
    std::vector<Rgb> pngPalette;
    int transparent;
    std::vector<std::string> options;
    // The sprite file's index for each PNG index.
    std::function<int(int)> expected;
    std::string note;  // part of the error stream, "" for none
  };
  const Case cases[] = {
      {"its palette is ours: kept",
       same,
       -1,
       {"--palette", "@OURS.PAL"},
       [](int i) { return i; },
       ""},
      {"reordered: matched by colour",
       reversed,
       -1,
       {"--palette", "@OURS.PAL"},
       [](int i) { return 255 - i; },
       "OURS.PAL's reordered: 256 of its 256 palette entries go to the index of the same "
       "colour (--keep-indices keeps the indices)\n"},
      {"reordered, --keep-indices",
       reversed,
       -1,
       {"--palette", "@OURS.PAL", "--keep-indices"},
       [](int i) { return i; },
       "not used"},
      {"reordered, no --palette: its own", reversed, -1, {}, [](int i) { return i; }, ""},
      {"colours between ours: the nearest",
       between,
       -1,
       {"--palette", "@OURS.PAL"},
       [&](int i) {
         const Rgb c = between[static_cast<std::size_t>(i)];
         return nearest(ours, c.r, c.g, c.b);
       },
       "256 of its 256"},
      {"a transparent entry: colour 0",
       same,
       7,
       {"--palette", "@OURS.PAL"},
       [](int i) { return i == 7 ? 0 : i; },
       "1 of its 256 palette entries are transparent, and take colour 0\n"},
  };
  for (const Case& c : cases) {
    writeIndexedPng("sheet.png", 16, all, c.pngPalette, c.transparent);
    std::vector<std::string> args = {"import", "@sheet.png", "--frame", "16x16", "-o", "@OUT.SPR"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ConvertRun run = convert(args);
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    if (c.note.empty()) {
      EXPECT_EQ(run.err, "") << c.name;
    } else {
      EXPECT_NE(run.err.find(c.note), std::string::npos) << c.name << ": " << run.err;
    }
    std::vector<int> want;
    for (int i : all) want.push_back(c.expected(i));
    EXPECT_TRUE(readFile("OUT.SPR") == spriteFileBytes(framesOf(want))) << c.name;
  }
}

TEST_F(ConvertColours, AnIndexedPngsPaletteIsTakenOut) {
  std::vector<Rgb> odd;  // 8-bit colours no 6-bit value widens to, 16 of them
  for (int i = 0; i < 16; ++i) odd.push_back({i * 16 + 1, 255 - i * 16, 130 + i});
  Palette6 narrowed{};
  for (std::size_t i = 0; i < odd.size(); ++i) {
    narrowed[i] = {narrow(odd[i].r), narrow(odd[i].g), narrow(odd[i].b)};
  }
  std::vector<int> pixels;
  for (int i = 0; i < 16 * 16; ++i) pixels.push_back(i % 16);
  writeIndexedPng("sheet.png", 16, pixels, odd);

  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string output;
    bool text;  // a text palette whose colour lines are read back, else a .pal
    std::string firstLine;
  };
  const Case cases[] = {
      {"import --palette-out, a .pal",
       {"import", "@sheet.png", "--frame", "16x16", "-o", "@S.SPR", "--palette-out", "@OWN.PAL"},
       "OWN.PAL",
       false,
       ""},
      {"palette to a .pal", {"palette", "@sheet.png", "@TAKEN.PAL"}, "TAKEN.PAL", false, ""},
      {"palette to a .gpl",
       {"palette", "@sheet.png", "@taken.gpl"},
       "taken.gpl",
       true,
       "GIMP Palette"},
      {"palette --to jasc",
       {"palette", "@sheet.png", "@taken.txt", "--to", "jasc"},
       "taken.txt",
       true,
       "JASC-PAL\r"},
  };
  for (const Case& c : cases) {
    const ConvertRun run = convert(c.args);
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find("holds 16 colours; entries 16 to 255 are black"), std::string::npos)
        << c.name << ": " << run.err;
    const Bytes got = readFile(c.output);
    if (!c.text) {
      EXPECT_TRUE(got == paletteFileBytes(narrowed)) << c.name;
      continue;
    }
    // Every line of three numbers is a colour, in both formats.
    std::istringstream in(std::string(got.begin(), got.end()));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, c.firstLine) << c.name;
    std::vector<Rgb> colours;
    while (std::getline(in, line)) {
      std::istringstream row(line);
      Rgb colour;
      if (row >> colour.r >> colour.g >> colour.b) colours.push_back(colour);
    }
    EXPECT_EQ(colours, odd) << c.name;
  }
  EXPECT_TRUE(readFile("S.SPR") == spriteFileBytes(framesOf(pixels)));

  python(convertMode, {"@sheet.png", "RGB", "@rgb.png"});
  const ConvertRun rgb = convert({"palette", "@rgb.png", "@NONE.PAL"});
  EXPECT_EQ(rgb.status, 1);
  EXPECT_NE(rgb.err.find("has no palette to take (it is RGB, not indexed)"), std::string::npos)
      << rgb.err;
  EXPECT_FALSE(exists("NONE.PAL"));
}

}  // namespace
