// zorbit-convert end to end: files made from their documented layouts, run
// through the converter, and its outputs read back by Pillow.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <sstream>

#include "convert/pillow_scripts.h"
#include "platform/png_writer.h"
#include "support/convert_fixture.h"

namespace {

using namespace testing_support;

// A PNG as Pillow reports it, filled by pillowPng(). The value -1 in transparent means that no
// colour is transparent, and palette stays empty if the picture has none. pixels holds one palette
// index per byte, row by row, so it can be compared directly with expectedSheet().
struct PngView {
  std::string format, mode;
  int width = 0, height = 0, transparent = -1;
  Bytes palette, pixels;
};

// Fixture for the end-to-end tests. They write sheets and palettes, run the converter on them, and
// compare the results with values worked out here or read by Pillow, so that an error shared by
// the converter's own reader and writer does not cancel out.
class Convert : public ConvertTest {
 protected:
  // A skip in SetUp keeps the test body from running, so a machine without Pillow reports skipped
  // tests and not failures.
  void SetUp() override {
    if (!pillowAvailable()) GTEST_SKIP() << "/usr/bin/python3 with Pillow (PIL) is not installed";
  }

  // The script prints its fields separated by white space, with binary data as hexadecimal so that
  // each field is a single word. A missing palette is printed as "-": an empty field would make
  // the pixels be read as the palette.
  PngView pillowPng(const std::string& name) const {
    std::istringstream in(python(dumpPng, {"@" + name}));
    PngView v;
    std::string palette, pixels;
    in >> v.format >> v.mode >> v.width >> v.height >> v.transparent >> palette >> pixels;
    if (palette != "-") v.palette = fromHex(palette);
    v.pixels = fromHex(pixels);
    return v;
  }

  void writeSheet(const std::string& name, const std::vector<Frame>& frames) const {
    writeFile(name, spriteFileBytes(frames));
  }
};

// The expected picture, pixel by pixel: which frame and which of its pixels
// each picture pixel shows.
Bytes expectedSheet(const std::vector<Frame>& frames, int columns, int spacing, int scale,
                    int width, int height, int border = 0) {
  // The first frame gives the size for all, so the list must not be empty and its frames must be
  // equally large.
  const int fw = frames[0].width, fh = frames[0].height;
  // The pitch is the distance from one frame's start to the next. For 16 pixels at scale 2 with
  // spacing 3 it is 35: 32 pixels of picture and a gap of 3.
  const int pitchX = fw * scale + spacing, pitchY = fh * scale + spacing;
  Bytes out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Within the left or top border these are negative, and the values derived from them below
      // mean nothing. The condition tests the sign first, before any of them is used to read a
      // pixel.
      const int ix = x - border, iy = y - border;
      const int ox = ix % pitchX, oy = iy % pitchY;
      const std::size_t k = static_cast<std::size_t>((iy / pitchY) * columns + ix / pitchX);
      int v = 0;
      // Borders, gaps and cells after the last frame keep index 0. The column test matters where a
      // right border is wider than the gap: there ix / pitchX reaches columns, and k would name
      // the first frame of the next row.
      if (ix >= 0 && iy >= 0 && ix / pitchX < columns && ox < fw * scale && oy < fh * scale &&
          k < frames.size()) {
        // Dividing by scale repeats each pixel. With pitch 35 and scale 2, ix = 40 lies in column
        // 1 at ox = 5, which shows pixel column 2 of that frame.
        v = frames[k].pixels[(oy / scale) * fw + ox / scale];
      }
      out.push_back(static_cast<std::uint8_t>(v));
    }
  }
  return out;
}

// Gives red, green and blue of each entry in turn, widened from 6 to 8 bits, which is the order in
// which Pillow's palette bytes are compared.
Bytes widenedPalette(const Palette6& p) {
  Bytes out;
  for (const Rgb& c : p) {
    for (int v : {c.r, c.g, c.b}) out.push_back(static_cast<std::uint8_t>(widen(v)));
  }
  return out;
}

TEST_F(Convert, ExportIsAnIndexedPngThatPillowReadsPixelForPixel) {
  struct Case {
    const char* name;
    int width, height, count;
    std::vector<std::string> options;
    // The number of columns is given for every case, even where no option sets it, because
    // choosing it is part of what is tested. The later fields have defaults so that simple cases
    // can stop early.
    int columns, spacing = 0, scale = 1, border = 0;
    bool transparent = false;
    std::vector<int> chosen = {};  // the frames in the picture; empty: all
  };
  // Seven square frames fit best in 3 x 3 cells, 60 x 60 pixels, where 4 columns would give 80 x
  // 40. The full sheet fills its grid exactly: 79 x 49 = 3871. Options appear both as "--scale 2"
  // and "--scale=3", and "-1" after --frames has to be taken as its value, frames 0 to 1, and not
  // as another option.
  const Case cases[] = {
      {"7 of 20 x 20: the most square, 3 columns", 20, 20, 7, {}, 3},
      {"10 of 20 x 20: 4 columns", 20, 20, 10, {}, 4},
      {"full 3 x 3 sheet: the editor's grid", 3, 3, 3871, {}, 79},
      {"columns, spacing and scale",
       16,
       16,
       5,
       {"--columns", "2", "--spacing", "3", "--scale", "2"},
       2,
       3,
       2},
      {"non-square, colour 0 transparent",
       8,
       5,
       3,
       {"--transparent", "--columns=3"},
       3,
       0,
       1,
       0,
       true},
      {"a border, as montage -geometry +2+2 makes",
       6,
       4,
       5,
       {"--border", "2", "--spacing", "4"},
       3,
       4,
       1,
       2},
      {"border, spacing and scale",
       5,
       3,
       4,
       {"--border=1", "--spacing=1", "--scale=3"},
       2,
       1,
       3,
       1},
      {"one frame", 9, 7, 6, {"--frames", "4"}, 1, 0, 1, 0, false, {4}},
      {"a run backwards", 9, 7, 6, {"--frames", "3-1"}, 2, 0, 1, 0, false, {3, 2, 1}},
      {"to the last", 9, 7, 6, {"--frames", "4-"}, 2, 0, 1, 0, false, {4, 5}},
      {"from the first", 9, 7, 6, {"--frames", "-1"}, 2, 0, 1, 0, false, {0, 1}},
      {"a list, one frame twice",
       9,
       7,
       6,
       {"--frames", "5,0-1,5"},
       2,
       0,
       1,
       0,
       false,
       {5, 0, 1, 5}},
  };
  const Palette6 palette = testPalette();
  writeFile("COLOURS.PAL", paletteFileBytes(palette));
  for (const Case& c : cases) {
    const std::vector<Frame> frames = randomFrames(c.width, c.height, c.count, 7);
    writeSheet("SHEET.SPR", frames);
    std::vector<std::string> args = {"export",       "@SHEET.SPR", "--palette",
                                     "@COLOURS.PAL", "-o",         "@out.png"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ConvertRun run = convert(args);
    // Stops the test at once, since out.png may still be the previous case's picture and the
    // checks below would then judge the wrong file.
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_EQ(run.err, "") << c.name;

    std::vector<Frame> shown;
    // Builds the list of frames in the order the picture shows them. Repeats are kept, so
    // "5,0-1,5" gives four frames and fills a 2 x 2 grid.
    for (int f : c.chosen) shown.push_back(frames[static_cast<std::size_t>(f)]);
    if (c.chosen.empty()) shown = frames;
    const int count = static_cast<int>(shown.size());
    const PngView png = pillowPng("out.png");
    // Rounds up, so a last row that is only partly filled counts: 7 frames in 3 columns give (7 +
    // 2) / 3 = 3 rows.
    const int rows = (count + c.columns - 1) / c.columns;
    // Gaps lie only between frames, one fewer than the columns, while the border counts on both
    // sides. Five 16 x 16 frames in 2 columns at scale 2 and spacing 3 give 2 x 32 + 3 = 67 wide
    // and 3 x 32 + 2 x 3 = 102 high.
    const int width = c.columns * c.width * c.scale + (c.columns - 1) * c.spacing + 2 * c.border;
    const int height = rows * c.height * c.scale + (rows - 1) * c.spacing + 2 * c.border;
    EXPECT_EQ(png.format + " " + png.mode, "PNG P") << c.name;
    EXPECT_EQ(png.width, width) << c.name;
    EXPECT_EQ(png.height, height) << c.name;
    EXPECT_EQ(png.transparent, c.transparent ? 0 : -1) << c.name;
    EXPECT_EQ(png.palette, widenedPalette(palette)) << c.name;
    EXPECT_TRUE(png.pixels ==
                expectedSheet(shown, c.columns, c.spacing, c.scale, width, height, c.border))
        << c.name << ": the pixels differ";
  }
}

TEST_F(Convert, GifPlaysTheRunAsThePreviewDoesAndLoops) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::vector<int> order;
    std::vector<int> milliseconds;  // one for all, or one per frame shown
    int scale = 1;
  };
  // Skip n shows every (n + 1)th frame of the run. "5-,0-3" is 5, 0, 1, 2, 3, and skip 2 keeps the
  // first and the fourth of these, 5 and 2. Delays that fall halfway go to the even hundredth:
  // 12.5 becomes 12, but 13.5 becomes 14, hence 140 ms for 0.135 s. With a list of delays, each
  // belongs to a frame shown and not to a frame number.
  const Case cases[] = {
      {"forward, the first preview's delay", {"--from", "0", "--to", "4"}, {0, 1, 2, 3, 4}, {300}},
      {"backwards with skip, half a second, scaled",
       {"--from", "5", "--to", "0", "--skip", "1", "--delay", "0.5", "--scale", "3"},
       {5, 3, 1},
       {500},
       3},
      {"one frame", {"--from", "2", "--to", "2", "--delay", "0.1"}, {2}, {100}},
      {"every frame", {}, {0, 1, 2, 3, 4, 5}, {300}},
      {"a list", {"--frames", "4,0-1", "--delay=0.07"}, {4, 0, 1}, {70}},
      {"a list with skip", {"--frames", "5-,0-3", "--skip", "2"}, {5, 2}, {300}},
      {"--from alone runs to the last", {"--from", "3"}, {3, 4, 5}, {300}},
      // The GIF holds hundredths: 0.125 s is 12.5 of them, kept as 12.
      {"a delay between hundredths", {"--frames", "0", "--delay", "0.125"}, {0}, {120}},
      {"a delay for each frame shown",
       {"--frames", "0-5", "--skip", "1", "--delay", "0.1,0.135,0.3"},
       {0, 2, 4},
       {100, 140, 300}},
  };
  const Palette6 palette = testPalette();
  writeFile("COLOURS.PAL", paletteFileBytes(palette));
  const std::vector<Frame> frames = randomFrames(6, 4, 6, 3);
  writeSheet("RUN.SPR", frames);
  for (const Case& c : cases) {
    std::vector<std::string> args = {"gif",          "@RUN.SPR", "--palette",
                                     "@COLOURS.PAL", "-o",       "@run.gif"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ConvertRun run = convert(args);
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;

    std::istringstream in(python(dumpGif, {"@run.gif"}));
    std::string format;
    int count = 0, loop = -1, width = 0, height = 0;
    in >> format >> count >> loop >> width >> height;
    EXPECT_EQ(format, "GIF") << c.name;
    EXPECT_EQ(loop, 0) << c.name << ": loops forever";
    EXPECT_EQ(width, 6 * c.scale) << c.name;
    EXPECT_EQ(height, 4 * c.scale) << c.name;
    // The loop below reads one line per expected frame, so the test ends here if the GIF holds
    // another number of them.
    ASSERT_EQ(count, static_cast<int>(c.order.size())) << c.name;
    for (const int& f : c.order) {
      int duration = 0;
      std::string hex;
      in >> duration >> hex;
      // f is a reference into c.order, so its address minus the start of the data is its position
      // there. A copy of the element would break this. The position is needed, and not the frame
      // number, to choose the delay.
      const std::size_t shown = static_cast<std::size_t>(&f - c.order.data());
      EXPECT_EQ(duration, c.milliseconds[c.milliseconds.size() == 1 ? 0 : shown])
          << c.name << ", frame " << f;
      Bytes expected;
      // A grid of one frame, one column and no spacing is just the frame enlarged. Its indices are
      // turned into colours, three bytes per pixel, because the GIF is compared by what it shows
      // and not by index.
      for (std::uint8_t index : expectedSheet({frames[f]}, 1, 0, c.scale, width, height)) {
        for (int v : {palette[index].r, palette[index].g, palette[index].b}) {
          expected.push_back(static_cast<std::uint8_t>(widen(v)));
        }
      }
      EXPECT_TRUE(fromHex(hex) == expected) << c.name << ": frame " << f << " differs";
    }
  }
}

// Pillow's view of a transparent GIF: its transparent index, then per
// frame its disposal and each pixel's alpha as Pillow composes the frame
// over the ones before (0 or ff, as hexadecimal).
constexpr const char* dumpGifAlpha = R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
print(im.info.get('transparency', -1))
for i in range(im.n_frames):
    im.seek(i)
    print(im.disposal_method, im.convert('RGBA').tobytes()[3::4].hex())
)";

TEST_F(Convert, ATransparentGifClearsEachFrameBeforeTheNext) {
  // Frame 0 is solid; frame 1 has holes of colour 0 where frame 0 must not
  // show through; frame 2 is solid again.
  std::vector<Frame> frames = randomFrames(5, 4, 3, 9);
  // Sets pixels 0, 3, 6 and so on up to 18, which is 7 holes among the 20 pixels.
  for (std::size_t i = 0; i < 20; i += 3) frames[1].pixels[i] = 0;
  writeSheet("RUN.SPR", frames);
  writeFile("COLOURS.PAL", paletteFileBytes(testPalette()));
  const ConvertRun run = convert(
      {"gif", "@RUN.SPR", "--palette", "@COLOURS.PAL", "--transparent", "-o", "@clear.gif"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream in(python(dumpGifAlpha, {"@clear.gif"}));
  int transparent = -1;
  in >> transparent;
  EXPECT_EQ(transparent, 0);
  for (std::size_t k = 0; k < frames.size(); ++k) {
    int disposal = -1;
    std::string alpha;
    in >> disposal >> alpha;
    // Disposal 2 clears a frame's area before the next is drawn. If frame 0 were left standing,
    // its pixels would fill the holes of frame 1 and their alpha would read ff instead of 0.
    EXPECT_EQ(disposal, 2) << "frame " << k << " is disposed to the background";
    Bytes expected;
    // Taken from the frame's own indices: colour 0 has to be clear and any other colour opaque,
    // whatever the frames before it held.
    for (std::uint8_t v : frames[k].pixels) expected.push_back(v == 0 ? 0 : 0xFF);
    EXPECT_TRUE(fromHex(alpha) == expected) << "frame " << k << ": " << alpha;
  }
}

TEST_F(Convert, ExportThenImportGivesTheSameFrames) {
  struct Case {
    const char* name;
    int width, height, count;
    std::vector<std::string> exportOptions, importOptions;
  };
  // Spacing and border are repeated on import because the picture does not record them. Columns
  // are not: a picture 5 x 16 + 4 x 2 = 88 wide has room for exactly five frames at that spacing.
  // Twelve frames in 5 columns leave 3 of 15 cells blank, and these must not come back as frames.
  const Case cases[] = {
      {"20 x 20, 7 frames", 20, 20, 7, {}, {}},
      {"full 3 x 3 sheet", 3, 3, 3871, {}, {}},
      {"full 52 x 32 sheet", 52, 32, 36, {}, {}},
      {"spacing and 5 columns",
       16,
       16,
       12,
       {"--columns", "5", "--spacing", "2"},
       {"--spacing", "2"}},
      {"transparent colour 0", 64, 3, 10, {"--transparent"}, {}},
      {"border and spacing, as montage -geometry +1+1 makes",
       7,
       9,
       8,
       {"--border", "1", "--spacing", "2"},
       {"--border", "1", "--spacing", "2"}},
      {"a border only", 4, 4, 30, {"--border", "3"}, {"--border", "3"}},
  };
  writeFile("COLOURS.PAL", paletteFileBytes(testPalette()));
  for (const Case& c : cases) {
    const Bytes sheet = spriteFileBytes(randomFrames(c.width, c.height, c.count, 11));
    writeFile("SHEET.SPR", sheet);
    std::vector<std::string> out = {"export",       "@SHEET.SPR", "--palette",
                                    "@COLOURS.PAL", "-o",         "@sheet.png"};
    out.insert(out.end(), c.exportOptions.begin(), c.exportOptions.end());
    ASSERT_EQ(convert(out).status, 0) << c.name;
    const std::string frame = std::to_string(c.width) + "x" + std::to_string(c.height);
    std::vector<std::string> back = {"import", "@sheet.png", "--frame", frame, "-o", "@BACK.SPR"};
    back.insert(back.end(), c.importOptions.begin(), c.importOptions.end());
    const ConvertRun run = convert(back);
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    // Compares whole files, so the frame count and size must be restored as well as each pixel.
    EXPECT_TRUE(readFile("BACK.SPR") == sheet) << c.name;
  }
}

TEST_F(Convert, ImportKeepsTheIndicesOfAPillowIndexedPng) {
  // Two rows of three 5 x 4 frames; the palette Pillow writes is unrelated
  // to the indices kept. Pillow packs the indices of a palette of 16 colours
  // or fewer into 4, 2 or 1 bits.
  for (const int bits : {8, 4, 2, 1}) {
    std::vector<Frame> frames = randomFrames(5, 4, 6, 5);
    for (Frame& f : frames) {
      // Keeps the indices within the smaller palette: with 2 bits they become 0 to 3, with 8 bits
      // they stay as they are.
      for (std::uint8_t& v : f.pixels) v = static_cast<std::uint8_t>(v % (1 << bits));
    }
    // One byte per index, 15 x 8 pixels: three frames of 5 across and two of 4 down. The script
    // builds its picture from these raw bytes.
    writeFile("raw", expectedSheet(frames, 3, 0, 1, 15, 8));
    // Three bytes per colour, from 768 for 8 bits down to 6 for 1 bit. The size tells Pillow how
    // many colours there are and so how tightly it packs.
    Bytes pal(3 * (std::size_t{1} << bits));
    for (std::size_t i = 0; i < pal.size(); ++i) pal[i] = static_cast<std::uint8_t>(i * 7);
    writeFile("pal", pal);
    python(makePng, {"P", "15", "8", "@raw", "@pal", "@pillow.png"});
    const ConvertRun info = convert({"info", "@pillow.png"});
    // Proves that the file really has the packed depth. Without this check the smaller cases could
    // pass while testing nothing but 8 bits.
    EXPECT_NE(info.out.find("indexed, " + std::to_string(bits) + " bits"), std::string::npos)
        << info.out;
    const ConvertRun run = convert({"import", "@pillow.png", "--frame", "5x4", "-o", "@P.SPR"});
    ASSERT_EQ(run.status, 0) << bits << " bits: " << run.err;
    EXPECT_TRUE(readFile("P.SPR") == spriteFileBytes(frames)) << bits << " bits";
  }
}

TEST_F(Convert, ImportStopsAtTheLastFrameInUseUnlessToldHowMany) {
  std::vector<Frame> frames = randomFrames(4, 4, 5, 9);
  frames[1].pixels.assign(16, 0);  // a blank frame between others stays
  // A picture of 4 columns x 2 rows: cells 5 to 7 are blank.
  const Bytes picture = expectedSheet(frames, 4, 0, 1, 16, 8);
  // All colours are black on purpose of the check: import must find blank cells and keep pixels by
  // index, since by colour the whole picture looks blank.
  std::array<platform::Rgb8, 256> colours{};
  writeFile("sheet.png", platform::encodeIndexedPng(picture.data(), 16, 8, colours));

  // Without --frames the import has to drop cells 5 to 7 but keep the blank frame 1, because a
  // used frame follows it. The result is the original five.
  ASSERT_EQ(convert({"import", "@sheet.png", "--frame", "4x4", "-o", "@A.SPR"}).status, 0);
  EXPECT_TRUE(readFile("A.SPR") == spriteFileBytes(frames));
  // For import, --frames is a count and not a list as it is for export: 7 takes cells 0 to 6, so
  // two blank cells are kept and the last one is left out.
  ASSERT_EQ(
      convert({"import", "@sheet.png", "--frame", "4x4", "--frames", "7", "-o", "@B.SPR"}).status,
      0);
  // Adds the two blank frames, 5 and 6, that the count of 7 brings in.
  frames.resize(7, Frame{4, 4, Bytes(16, 0)});
  EXPECT_TRUE(readFile("B.SPR") == spriteFileBytes(frames));
}

// GIMP's palette format as its documentation gives it, read here and only
// here: "GIMP Palette", then optional Name: and Columns: lines, # comments,
// and rows of three decimal 0..255 values and an optional name.
std::vector<Rgb> readGimpPalette(const std::string& text, std::string& name, bool& ok) {
  std::istringstream in(text);
  std::string line;
  std::vector<Rgb> colours;
  // The first line must match exactly. If it does not, ok is false, the loop never starts and the
  // result is empty.
  ok = std::getline(in, line) && line == "GIMP Palette";
  while (ok && std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("Columns:", 0) == 0) continue;
    if (line.rfind("Name:", 0) == 0) {
      // The search starts at 5, just after "Name:", and skips the spaces there, so "Name: SUNSET"
      // gives "SUNSET".
      name = line.substr(line.find_first_not_of(' ', 5));
      continue;
    }
    std::istringstream row(line);
    Rgb c;
    // Reads three numbers and ignores the rest of the row, which may be a colour's name. A row
    // with fewer numbers, or one outside 0 to 255, clears ok and ends the loop, so the caller must
    // check ok before it uses the colours.
    ok = static_cast<bool>(row >> c.r >> c.g >> c.b) && c.r >= 0 && c.r <= 255 && c.g >= 0 &&
         c.g <= 255 && c.b >= 0 && c.b <= 255;
    colours.push_back(c);
  }
  return colours;
}

TEST_F(Convert, PaletteGoesToGimpAndBackUnchanged) {
  const Palette6 palette = testPalette();  // every 6-bit value occurs
  const Bytes original = paletteFileBytes(palette);
  writeFile("SUNSET.PAL", original);
  // No --to is given here, so the ending of the output's name has to choose the format, .gpl now
  // and .PAL on the way back.
  ASSERT_EQ(convert({"palette", "@SUNSET.PAL", "@sunset.gpl"}).status, 0);

  const Bytes gpl = readFile("sunset.gpl");
  std::string name;
  bool ok = false;
  const std::vector<Rgb> colours = readGimpPalette(std::string(gpl.begin(), gpl.end()), name, ok);
  ASSERT_TRUE(ok);
  // The palette file holds no such name; it comes from the file name SUNSET.PAL without its
  // ending.
  EXPECT_EQ(name, "SUNSET");
  ASSERT_EQ(colours.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(colours[i], (Rgb{widen(palette[i].r), widen(palette[i].g), widen(palette[i].b)}))
        << "entry " << i;
  }
  ASSERT_EQ(convert({"palette", "@sunset.gpl", "@BACK.PAL"}).status, 0);
  // Since every 6-bit value occurs in the palette, this shows that each one returns unchanged
  // after being widened to 8 bits and narrowed again.
  EXPECT_TRUE(readFile("BACK.PAL") == original);
}

TEST_F(Convert, AJascFileNamedPalIsToldApartFromOurs) {
  const Bytes original = paletteFileBytes(testPalette());
  writeFile("OURS.PAL", original);
  // --to wins over the ending, so this writes a JASC text file under a name that looks like our
  // own format.
  ASSERT_EQ(convert({"palette", "@OURS.PAL", "@THEIRS.PAL", "--to", "jasc"}).status, 0);
  const Bytes jasc = readFile("THEIRS.PAL");
  // The 19 bytes are the three header lines without the last line end: 8 + 2, 4 + 2, and 3 for
  // "256". The line ends are CR LF.
  EXPECT_EQ(std::string(jasc.begin(), jasc.begin() + 19), "JASC-PAL\r\n0100\r\n256");

  const ConvertRun info = convert({"info", "@THEIRS.PAL"});
  EXPECT_EQ(info.status, 0);
  EXPECT_NE(info.out.find("JASC-PAL palette, 256 colours"), std::string::npos) << info.out;
  // .pal names our format as the output; the input is read as JASC.
  ASSERT_EQ(convert({"palette", "@THEIRS.PAL", "@AGAIN.PAL"}).status, 0);
  EXPECT_TRUE(readFile("AGAIN.PAL") == original);
  // Text to text keeps 8-bit colours that no 6-bit value widens to.
  writeFile("odd.gpl", Bytes{'G', 'I', 'M', 'P', ' ', 'P', 'a', 'l', 'e', 't', 't', 'e', '\n', '1',
                             ' ', '2', ' ', '3', '\n'});
  ASSERT_EQ(convert({"palette", "@odd.gpl", "@odd.jasc", "--to", "jasc"}).status, 0);
  const Bytes odd = readFile("odd.jasc");
  // The count line says 1, so a text palette is not padded to 256 entries on its way to another
  // text format. The values 1 2 3 would have changed if they had passed through 6 bits.
  EXPECT_EQ(std::string(odd.begin(), odd.end()), "JASC-PAL\r\n0100\r\n1\r\n1 2 3\r\n");
}

TEST_F(Convert, ATextPaletteOfFewColoursFillsTheRestWithBlack) {
  const std::string text = "GIMP Palette\nName: two\n# two colours\n255 255 255 white\n0 128 4\n";
  writeFile("two.gpl", Bytes(text.begin(), text.end()));
  const ConvertRun run = convert({"palette", "@two.gpl", "@TWO.PAL"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Filling up the palette is no error: the status is 0, and the note goes to the error stream to
  // say that the file held fewer colours than needed.
  EXPECT_NE(run.err.find("note: holds 2 colours"), std::string::npos) << run.err;
  // The braces set all 256 entries to black, so only the two given colours need filling in, and
  // the comparison covers the 254 others too.
  Palette6 expected{};
  expected[0] = {63, 63, 63};
  expected[1] = {0, 32, 1};  // 128 x 63 / 255 = 31.6, 4 x 63 / 255 = 0.99
  EXPECT_TRUE(readFile("TWO.PAL") == paletteFileBytes(expected));
}

}  // namespace
