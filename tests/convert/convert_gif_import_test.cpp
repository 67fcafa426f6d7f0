// Animated GIFs imported as sprite files: the converter's own GIFs come back
// to the same frames, and GIFs that Pillow writes (frames on parts of the
// screen, disposal to background and to previous, transparency, local
// colour tables) come back to the frames Pillow composes from them, which
// is what a browser shows; info tells their frames, delays and loop count.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "convert/pillow_scripts.h"
#include "support/child_process.h"
#include "support/convert_fixture.h"

namespace {

using namespace testing_support;

// Writes an animated GIF: argv 1 the name, 2 the frame count, 3 the disposal
// list, 4 the loop count (-1 for no loop extension), 5 "local" for a colour
// table of each frame's own, 6 the screen's size WxH, 7 "interlace" to
// store the first picture interlaced (Pillow writes none: its rows are put
// in interlaced order and the descriptor's flag set). Each frame is the one before with a block of
// new colours (some transparent), so that Pillow stores only the part that
// changed, at an offset.
constexpr const char* makeGif = R"(
import sys, random
from PIL import Image
name, count, disposal, loop, local = sys.argv[1], int(sys.argv[2]), [int(d) for d in sys.argv[3].split(',')], int(sys.argv[4]), sys.argv[5] == 'local'
w, h = [int(v) for v in sys.argv[6].split('x')]
random.seed(5)
frames = []
base = Image.new('RGBA', (w, h), (0, 0, 0, 0))
for k in range(count):
    im = base.copy() if k else base
    x0, y0 = random.randrange(w - 3), random.randrange(h - 3)
    for y in range(y0, y0 + 3):
        for x in range(x0, x0 + 3):
            c = random.randrange(40 if local else 20)
            im.putpixel((x, y), (0, 0, 0, 0) if c == 0 else (c * 6, 255 - c * 5, (c * 37 + k * 11 * local) % 256, 255))
    frames.append(im)
    base = im
if sys.argv[7] == 'interlace':
    first = frames[0].copy()
    order = [y for start, step in ((0, 8), (4, 8), (2, 4), (1, 2)) for y in range(start, h, step)]
    for row, y in enumerate(order):
        frames[0].paste(first.crop((0, y, w, y + 1)), (0, row))
disposal = (disposal * count)[:count]
args = dict(save_all=True, append_images=frames[1:], duration=[300 + 100 * k for k in range(count)], disposal=disposal, optimize=False, interlace=sys.argv[7] == 'interlace')
if loop >= 0: args['loop'] = loop
frames[0].save(name, **args)
if sys.argv[7] == 'interlace':
    b = bytearray(open(name, 'rb').read())
    i = 13 + (3 << ((b[10] & 7) + 1) if b[10] & 0x80 else 0)
    while b[i] == 0x21:
        i += 2
        while b[i]:
            i += b[i] + 1
        i += 1
    b[i + 9] |= 0x40
    open(name, 'wb').write(b)
)";

// Each frame as Pillow composes it, RGBA in hex, after the frame count.
constexpr const char* composeGif = R"(
import sys
from PIL import Image, ImageSequence
im = Image.open(sys.argv[1])
frames = [f.convert('RGBA').tobytes().hex() for f in ImageSequence.Iterator(im)]
print(len(frames), im.size[0], im.size[1], ' '.join(frames))
)";

class ConvertGifImport : public ConvertTest {
 protected:
  void SetUp() override {
    if (!pillowAvailable()) GTEST_SKIP() << "/usr/bin/python3 with Pillow (PIL) is not installed";
  }
};

TEST_F(ConvertGifImport, TheConvertersOwnGifComesBackToTheSameFrames) {
  const std::vector<Frame> frames = randomFrames(6, 5, 4, 9);
  writeFile("RUN.SPR", spriteFileBytes(frames));
  writeFile("COLOURS.PAL", paletteFileBytes(testPalette()));
  for (const bool transparent : {false, true}) {
    std::vector<std::string> args = {"gif",          "@RUN.SPR", "--palette",
                                     "@COLOURS.PAL", "-o",       "@run.gif"};
    if (transparent) args.push_back("--transparent");
    ASSERT_EQ(convert(args).status, 0);
    const ConvertRun run =
        convert({"import", "@run.gif", "-o", "@BACK.SPR", "--palette-out", "@BACK.PAL"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(readFile("BACK.SPR") == spriteFileBytes(frames)) << "transparent " << transparent;
    EXPECT_TRUE(readFile("BACK.PAL") == paletteFileBytes(testPalette()))
        << "transparent " << transparent;
  }
}

TEST_F(ConvertGifImport, FramesAreComposedAsPillowComposesThem) {
  struct Case {
    const char* name;
    int count;
    std::string disposal, loop, local;
    std::vector<std::string> options;
    std::string info;  // what info says after the name
    std::string size = "9x7", interlace = "progressive";
  };
  const Case cases[] = {
      {"each frame over the last",
       4,
       "1",
       "0",
       "global",
       {},
       ": GIF picture, 9 x 7, 4 frames, loops forever\n  delays (s): 0.30 0.40 0.50 0.60\n"},
      {"disposal to background",
       5,
       "2",
       "3",
       "global",
       {},
       ": GIF picture, 9 x 7, 5 frames, loop count 3\n  delays (s): 0.30 0.40 0.50 0.60 0.70\n"},
      {"disposal to previous, then not",
       5,
       "3,1,3,3,1",
       "-1",
       "global",
       {},
       ": GIF picture, 9 x 7, 5 frames, no loop extension (plays once)\n"
       "  delays (s): 0.30 0.40 0.50 0.60 0.70\n"},
      {"a colour table of each frame's own", 4, "1,2,1,2", "0", "local", {}, ""},
      {"matched to a palette", 4, "2", "0", "local", {"--palette", "@COLOURS.PAL"}, ""},
      {"the first picture interlaced", 3, "1", "0", "global", {}, "", "20x17", "interlace"},
  };
  writeFile("COLOURS.PAL", paletteFileBytes(testPalette()));
  for (const Case& c : cases) {
    python(makeGif, {"@walk.gif", std::to_string(c.count), c.disposal, c.loop, c.local, c.size,
                     c.interlace});
    std::vector<std::string> args = {"import",    "@walk.gif",     "-o",
                                     "@WALK.SPR", "--palette-out", "@WALK.PAL"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ConvertRun run = convert(args);
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    std::istringstream in(python(composeGif, {"@walk.gif"}));
    int count = 0, width = 0, height = 0;
    in >> count >> width >> height;
    ASSERT_EQ(count, c.count) << c.name;
    // The sprite file's frames in the colours of the palette written.
    const Bytes sprite = readFile("WALK.SPR");
    const Bytes pal = readFile("WALK.PAL");
    const int blockBytes = 2 * ((width * height) / 2 + 3);
    ASSERT_EQ(sprite.size(), 7u + static_cast<std::size_t>(count * blockBytes)) << c.name;
    for (int k = 0; k < count; ++k) {
      std::string hex;
      in >> hex;
      const Bytes want = fromHex(hex);
      int wrong = 0;
      for (int i = 0; i < width * height; ++i) {
        const int index = sprite[7 + static_cast<std::size_t>(k * blockBytes + 4 + i)];
        if (want[4 * static_cast<std::size_t>(i) + 3] == 0) {
          wrong += index != 0;  // transparent: colour 0
          continue;
        }
        for (int j = 0; j < 3; ++j) {
          const int v = widen(pal[7 + 2 * static_cast<std::size_t>(3 * index + j)]);
          // The palette file holds 6 bits: a colour comes back to within
          // its rounding, and exactly when it was a palette colour.
          const int got = want[4 * static_cast<std::size_t>(i) + static_cast<std::size_t>(j)];
          wrong += c.options.empty() ? std::abs(v - got) > 2 : std::abs(v - got) > 64;
        }
      }
      EXPECT_EQ(wrong, 0) << c.name << ", frame " << k;
    }
    if (!c.info.empty()) {
      const ConvertRun info = convert({"info", "@walk.gif"});
      EXPECT_EQ(info.status, 0) << c.name;
      EXPECT_EQ(info.out, path("walk.gif") + c.info) << c.name;
    }
  }
}

}  // namespace

namespace {

// A GIF built byte by byte: a screen of w x h with a global table of two
// colours, one image of iw x ih at (0, 0) whose LZW data are `data`.
Bytes gifBytes(int w, int h, int iw, int ih, const Bytes& data, bool trailer = true) {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  const auto word = [&](int v) {
    b.push_back(static_cast<std::uint8_t>(v & 255));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  word(w);
  word(h);
  b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});  // 2 colours: black, white
  b.push_back(',');
  word(0);
  word(0);
  word(iw);
  word(ih);
  b.push_back(0);
  b.push_back(8);  // LZW minimum code size
  b.push_back(static_cast<std::uint8_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  b.push_back(0);
  if (trailer) b.push_back(';');
  return b;
}

TEST_F(ConvertGifImport, AGifThatCannotBeImportedSaysWhy) {
  // 4 x 4 pixels, (i mod 3) mod 2 for pixel i, in 8-bit codes, as Pillow
  // writes them.
  const Bytes fourByFour = {0x00, 0x01, 0x04, 0x00, 0x20, 0x90, 0xe0, 0xc0, 0x82, 0x08, 0x03, 0x02};
  Bytes pixels;
  for (int i = 0; i < 16; ++i) pixels.push_back(static_cast<std::uint8_t>(i % 3 % 2));
  const Bytes whole = gifBytes(4, 4, 4, 4, fourByFour);
  struct Case {
    const char* name;
    Bytes file;
    std::vector<std::string> options;
    int status;
    std::string fault;
  };
  const Case cases[] = {
      {"a screen larger than a frame",
       gifBytes(100, 4, 4, 4, fourByFour),
       {},
       1,
       "its screen is 100 x 4 pixels; a sprite file's frames are 3 to 64 pixels a side"},
      {"a screen smaller than a frame",
       gifBytes(2, 2, 2, 2, fourByFour),
       {},
       1,
       "its screen is 2 x 2 pixels"},
      {"a picture that claims 65535 x 65535 pixels",
       gifBytes(4, 4, 65535, 65535, fourByFour),
       {},
       1,
       "frame 0's picture of 65535 x 65535 pixels brings its pictures past"},
      {"cut short", Bytes(whole.begin(), whole.begin() + 22), {}, 1, "damaged"},
      {"--frame other than the screen",
       gifBytes(4, 4, 4, 4, fourByFour),
       {"--frame", "3x3"},
       2,
       "--frame 3x3: a GIF's frames are its screen, 4 x 4"},
      {"--frame of the screen's width, not its height",
       gifBytes(4, 4, 4, 4, fourByFour),
       {"--frame", "4x3"},
       2,
       "--frame 4x3: a GIF's frames are its screen, 4 x 4"},
      {"--spacing",
       gifBytes(4, 4, 4, 4, fourByFour),
       {"--spacing", "1"},
       2,
       "--spacing and --border are for PNG sheets, not a GIF"},
  };
  for (const Case& c : cases) {
    writeFile("bad.gif", c.file);
    std::vector<std::string> args = {"import", "@bad.gif", "-o", "@BAD.SPR"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ConvertRun run = convert(args);
    EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.fault), std::string::npos) << c.name << ": " << run.err;
    EXPECT_FALSE(exists("BAD.SPR")) << c.name;
  }
  // The sound one reads.
  writeFile("good.gif", gifBytes(4, 4, 4, 4, fourByFour));
  const ConvertRun run = convert({"import", "@good.gif", "-o", "@GOOD.SPR"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(readFile("GOOD.SPR") == spriteFileBytes({Frame{4, 4, pixels}}));
}

// A GIF written byte by byte, for what Pillow never writes: LZW codes of 9
// bits (a clear code before every 250 pixels keeps them so), pictures with
// no control block, pixels past a colour table, more than 256 colours.
using Rgb = std::array<std::uint8_t, 3>;
struct Picture {
  int left = 0, top = 0, width = 1, height = 1;
  Bytes pixels = {1};
  int disposal = 1;
  int transparent = -1;         // the control block's transparent index, if any
  bool control = true;          // whether a graphic control block comes first
  std::vector<Rgb> local = {};  // a colour table of its own: 2, 4 ... 256 colours
};

Bytes lzwOf(const Bytes& pixels) {
  Bytes codes;
  std::uint32_t bits = 0;
  int held = 0;
  const auto put = [&](int code) {
    bits |= static_cast<std::uint32_t>(code) << held;
    for (held += 9; held >= 8; held -= 8, bits >>= 8) codes.push_back(bits & 255);
  };
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (i % 250 == 0) put(256);
    put(pixels[i]);
  }
  put(257);
  if (held > 0) codes.push_back(bits & 255);
  Bytes blocks;
  for (std::size_t at = 0; at < codes.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, codes.size() - at);
    blocks.push_back(static_cast<std::uint8_t>(n));
    blocks.insert(blocks.end(), codes.begin() + at, codes.begin() + at + n);
  }
  blocks.push_back(0);
  return blocks;
}

Bytes handGif(int w, int h, const std::vector<Rgb>& global, const std::vector<Picture>& pictures,
              int loop = -1) {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  const auto word = [&](int v) {
    b.push_back(static_cast<std::uint8_t>(v & 255));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  // The packed size of a table: 2 << n colours.
  const auto table = [&](const std::vector<Rgb>& colours) {
    int n = 0;
    while ((2u << n) < colours.size()) ++n;
    return static_cast<std::uint8_t>(0x80 | n);
  };
  const auto colours = [&](const std::vector<Rgb>& c) {
    for (const Rgb& rgb : c) b.insert(b.end(), rgb.begin(), rgb.end());
  };
  word(w);
  word(h);
  b.insert(b.end(), {table(global), 0, 0});
  colours(global);
  if (loop >= 0) {
    b.insert(b.end(),
             {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1});
    word(loop);
    b.push_back(0);
  }
  for (const Picture& p : pictures) {
    if (p.control) {
      b.insert(b.end(), {0x21, 0xF9, 4,
                         static_cast<std::uint8_t>(p.disposal << 2 | (p.transparent >= 0 ? 1 : 0)),
                         5, 0, static_cast<std::uint8_t>(std::max(p.transparent, 0)), 0});
    }
    b.push_back(',');
    word(p.left);
    word(p.top);
    word(p.width);
    word(p.height);
    b.push_back(p.local.empty() ? 0 : table(p.local));
    colours(p.local);
    b.push_back(8);
    const Bytes data = lzwOf(p.pixels);
    b.insert(b.end(), data.begin(), data.end());
  }
  b.push_back(';');
  return b;
}

TEST_F(ConvertGifImport, HandWrittenGifsComeInAsTheirBytesSay) {
  // No colour is black, so a transparent pixel (colour 0 in the sprite
  // file) is told from any colour of the table.
  const std::vector<Rgb> four = {Rgb{20, 200, 30}, Rgb{70, 160, 50}, Rgb{120, 120, 70},
                                 Rgb{170, 80, 90}};
  std::vector<Rgb> all(256);
  for (int i = 0; i < 256; ++i) {
    all[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
              static_cast<std::uint8_t>(i * 7)};
  }
  const Bytes ones(16, 1);
  // 4 x 4: all colour 1; then 2 x 2 of colour 2 at (1, 1), disposed to the
  // background; then (0, 0) colour 3 beside a transparent 2; then with no
  // control block (so none of the last one's transparency) colour 2 at (3, 3).
  const std::vector<Picture> disposed = {
      {.width = 4, .height = 4, .pixels = ones},
      {.left = 1, .top = 1, .width = 2, .height = 2, .pixels = Bytes(4, 2), .disposal = 2},
      {.width = 2, .pixels = {3, 2}, .transparent = 2},
      {.left = 3, .top = 3, .pixels = {2}, .control = false},
  };
  Bytes shown1 = ones, shown2 = ones;
  for (const int i : {5, 6, 9, 10}) shown1[i] = 2, shown2[i] = 0;
  shown2[0] = 3;
  Bytes shown3 = shown2;
  shown3[15] = 2;
  struct Case {
    const char* name;
    Bytes file;
    std::vector<std::string> options;
    std::vector<Bytes> frames;  // 4 x 4 each, when it comes in
    std::string fault = "";
  };
  const Case cases[] = {
      {"disposal to background, transparency, a picture without a control block",
       handGif(4, 4, four, disposed),
       {},
       {ones, shown1, shown2, shown3}},
      {"--frames 1 of them", handGif(4, 4, four, disposed), {"--frames", "1"}, {ones}},
      {"a pixel past its colour table",
       handGif(4, 4, four,
               {{.width = 4,
                 .height = 4,
                 .pixels = Bytes{1, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}}),
       {},
       {},
       "frame 0 has a pixel of index 4, past its colour table of 4"},
      {"a local table whose colours the global one holds: 256 in all",
       handGif(4, 4, all, {{.width = 4, .height = 4, .pixels = ones, .local = {all[5], all[6]}}}),
       {},
       {Bytes(16, 6)}},
      {"a local table with a colour more: 257",
       handGif(4, 4, all,
               {{.width = 4, .height = 4, .pixels = ones, .local = {all[5], Rgb{0, 0, 0}}}}),
       {},
       {},
       "its colour tables hold more than 256 colours together"},
      {"13 pictures where a sheet of 64 x 64 frames holds 12",
       handGif(64, 64, four, std::vector<Picture>(13)),
       {},
       {},
       "holds more than 12 frames"},
  };
  for (const Case& c : cases) {
    writeFile("hand.gif", c.file);
    std::vector<std::string> args = {"import", "@hand.gif", "-o", "@HAND.SPR"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ConvertRun run = convert(args);
    if (!c.fault.empty()) {
      EXPECT_EQ(run.status, 1) << c.name;
      EXPECT_NE(run.err.find(c.fault), std::string::npos) << c.name << ": " << run.err;
      EXPECT_FALSE(exists("HAND.SPR")) << c.name;
      continue;
    }
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    std::vector<Frame> frames;
    for (const Bytes& f : c.frames) frames.push_back(Frame{4, 4, f});
    EXPECT_TRUE(readFile("HAND.SPR") == spriteFileBytes(frames)) << c.name;
    std::filesystem::remove(path("HAND.SPR"));
  }
}

// info tells a loop count of two bytes, and lists a thousand delays, no more.
TEST_F(ConvertGifImport, InfoTellsTheLoopCountAndAThousandDelays) {
  struct Case {
    int loop, pictures;
    std::string said;  // the end of what info says
  };
  const std::string thousand = [] {
    std::string s;
    for (int k = 0; k < 1000; ++k) s += " 0.05";
    return s;
  }();
  const Case cases[] = {
      {300, 1, "4 x 4, 1 frame, loop count 300\n  delays (s): 0.05\n"},
      {0, 1000, "4 x 4, 1000 frames, loops forever\n  delays (s):" + thousand + "\n"},
      {0, 1001, "4 x 4, 1001 frames, loops forever\n  delays (s):" + thousand + " ...\n"},
  };
  for (const Case& c : cases) {
    writeFile("hand.gif",
              handGif(4, 4, {Rgb{1, 2, 3}, Rgb{4, 5, 6}},
                      std::vector<Picture>(static_cast<std::size_t>(c.pictures)), c.loop));
    const ConvertRun run = convert({"info", "@hand.gif"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, path("hand.gif") + ": GIF picture, " + c.said) << c.pictures;
  }
}

// Composing decodes no more pixels than the most frames a sheet holds, each
// a full screen of the largest size: a sheet's worth of 64 x 64 frames
// comes in, and one row more of picture, lying below the screen, is
// refused before it is decoded.
TEST_F(ConvertGifImport, ComposingDecodesNoMorePixelsThanAFullSheetOfTheLargestFrames) {
  const std::vector<Frame> frames = randomFrames(64, 64, 12, 4);
  writeFile("BIG.SPR", spriteFileBytes(frames));
  writeFile("COLOURS.PAL", paletteFileBytes(testPalette()));
  ASSERT_EQ(convert({"gif", "@BIG.SPR", "--palette", "@COLOURS.PAL", "-o", "@big.gif"}).status, 0);
  const ConvertRun whole = convert({"import", "@big.gif", "-o", "@BACK.SPR"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_TRUE(readFile("BACK.SPR") == spriteFileBytes(frames));

  // The last image descriptor, at (0, 0), 64 x 64, made 64 x 65.
  Bytes gif = readFile("big.gif");
  const Bytes descriptor = {',', 0, 0, 0, 0, 64, 0, 64, 0};
  const auto last = std::find_end(gif.begin(), gif.end(), descriptor.begin(), descriptor.end());
  ASSERT_NE(last, gif.end());
  last[7] = 65;
  writeFile("taller.gif", gif);
  const ConvertRun taller = convert({"import", "@taller.gif", "-o", "@TALLER.SPR"});
  EXPECT_EQ(taller.status, 1);
  EXPECT_NE(taller.err.find("frame 11's picture of 64 x 65 pixels brings its pictures past 49152 "
                            "pixels"),
            std::string::npos)
      << taller.err;
  EXPECT_FALSE(exists("TALLER.SPR"));
}

// A GIF is read as giflib asks for it, never whole: one longer than a
// picture may be (here an endless comment) is refused when the limit is
// reached, in a memory far below it.
TEST_F(ConvertGifImport, AGifLongerThanAPictureMayBeIsRefusedInSmallMemory) {
  Bytes head = gifBytes(4, 4, 4, 4, {}, false);
  head.resize(13 + 6);  // the header, the screen and its table of two colours
  head.insert(head.end(), {'!', 0xFE});
  {
    std::ofstream out(path("long.gif"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(head.data()),
              static_cast<std::streamsize>(head.size()));
    // Sub-blocks of 255 bytes of 255, each length byte 255 too, past 256 MB.
    const std::string block(std::size_t{1} << 20, '\xFF');
    for (int k = 0; k < 257; ++k)
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  const ChildOutcome child = runInChild([&] {
    const ConvertRun run = convert({"import", "@long.gif", "-o", "@LONG.SPR"});
    return std::to_string(run.status) + " " + run.err;
  });
  EXPECT_EQ(child.said.substr(0, 2), "1 ") << child.said;
  EXPECT_NE(child.said.find("larger than 268435456 bytes"), std::string::npos) << child.said;
  EXPECT_LT(child.peakKilobytes, 128 * 1024) << "held far more than giflib asked for";
  EXPECT_FALSE(exists("LONG.SPR"));
  std::filesystem::remove(path("long.gif"));
}

}  // namespace
