// zorbit-convert with the files of programs no one here wrote: the JSON
// sheet data read by Python's json module and checked against the PNG, and
// sheets made by Pillow and ImageMagick imported back to the same frames,
// and a GIMP palette written by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>

#include "convert/pillow_scripts.h"
#include "support/convert_fixture.h"

namespace {

using namespace testing_support;

// The JSON as Python reads it, against the PNG as Pillow reads it: the
// frame count, meta's image, size, scale and format; per frame its name
// (blanks as _), size, duration, rotated, trimmed, source size and the
// pixels of its rectangle; then the tags.
constexpr const char* readSheetData = R"(
import json, sys
from PIL import Image
d = json.load(open(sys.argv[1]))
im = Image.open(sys.argv[2])
frames = d['frames']
items = frames if isinstance(frames, list) else [dict(filename=k, **v) for k, v in frames.items()]
m = d['meta']
print(len(items), m['image'], m['size']['w'], m['size']['h'], m['scale'], m['format'])
for f in items:
    r = f['frame']
    crop = im.crop((r['x'], r['y'], r['x'] + r['w'], r['y'] + r['h'])).tobytes().hex()
    print(f['filename'].replace(' ', '_'), r['w'], r['h'], f['duration'], f['rotated'],
          f['trimmed'], f['sourceSize']['w'], f['sourceSize']['h'], crop)
print(len(m['frameTags']))
for t in m['frameTags']:
    print(t['name'].replace(' ', '_'), t['from'], t['to'], t['direction'],
          ','.join(n.replace(' ', '_') for n in d['animations'][t['name']]))
)";

// A frame's pixels at a scale, row by row.
Bytes scaled(const Frame& f, int scale) {
  // Integer division repeats each pixel scale times across and down. At scale 2 a frame 6 wide
  // gives rows of 12, and x = 5 reads column 5 / 2 = 2. Whole rows come twice in the same way.
  Bytes out;
  for (int y = 0; y < f.height * scale; ++y) {
    for (int x = 0; x < f.width * scale; ++x) {
      out.push_back(f.pixels[static_cast<std::size_t>(y / scale * f.width + x / scale)]);
    }
  }
  return out;
}

// Every test here needs Pillow, so a skip in SetUp passes over the test body as well, and
// COLOURS.PAL is in place before any body runs.
class ConvertOtherTools : public ConvertTest {
 protected:
  void SetUp() override {
    if (!pillowAvailable()) GTEST_SKIP() << "/usr/bin/python3 with Pillow (PIL) is not installed";
    writeFile("COLOURS.PAL", paletteFileBytes(testPalette()));
  }
};

// Each case exports the same five frames with its own options, has Python read the JSON and the
// PNG together, and checks what it prints token by token. The order of the reads below must follow
// the order of the prints in readSheetData.
TEST_F(ConvertOtherTools, TheJsonNamesEveryFrameWhereThePngHoldsIt) {
  struct Tag {
    std::string name;
    // Cells of the exported sheet, not frame numbers of the sprite file. With --frames 4,1-2 the
    // tag on frame 4 runs from 0 to 0, and with --frames 2-4 the tag run:2-3 becomes 0 to 1.
    int from, to;
    std::string direction;
    // Holds the playing order too: a reverse tag lists its last frame first, and pingpong over 1-3
    // gives 1, 2, 3, 2, so neither end is played twice in a row.
    std::string plays;  // the names in "animations", comma-separated
  };
  struct Case {
    const char* name;
    std::vector<std::string> options = {};
    // Indices into the five random frames, so 0 to 4. A frame may come twice, and names and
    // milliseconds go by position in this list, not by frame number.
    std::vector<int> chosen = {0, 1, 2, 3, 4};  // the frames in the JSON, in order
    std::vector<std::string> names = {};        // their names (blanks as _); none: "HERO_N"
    int scale = 1;
    // The default of 300 is what is expected when no --delay is given. A tag's own time wins: with
    // --delay 0.125,0.1,0.3,0.0625,1 and walk:1-3:150, frames 0 and 4 keep 125 and 1000 while 1 to
    // 3 take 150.
    std::vector<int> milliseconds = {300, 300, 300, 300, 300};  // one per frame in the JSON
    std::vector<Tag> tags = {};
    // The image is expected relative to the folder of the JSON, not to the working directory:
    // out/img/hero.png seen from out/data/hero.json is ../img/hero.png. Only --image-name replaces
    // it, word for word.
    std::string output = "@hero.png", data = "@hero.json", image = "hero.png";
  };
  // Fields a case leaves out take the defaults above. In the name formats a doubled brace stands
  // for one brace, so {{{title}}} gives {HERO}. A frame in two tags is named after one of them:
  // frame 1 lies in walk and all, and is expected as walk-0, with tagframe counted from that tag's
  // start. A tag given backwards, back:2-1, is stored as 1 to 2 with the direction reverse.
  const Case cases[] = {
      {.name = "hash form, every frame"},
      {"array form, chosen frames, scaled, spaced, bordered, tagged",
       {"--format", "json-array", "--frames", "4,1-2", "--scale", "2", "--spacing", "1", "--border",
        "2", "--delay", "0.12", "--tag", "walk:1-2", "--tag", "back:2-1", "--tag", "say \"hi\":4"},
       {4, 1, 2},
       {},
       2,
       {120, 120, 120},
       {{"walk", 1, 2, "forward", "HERO_1,HERO_2"},
        {"back", 1, 2, "reverse", "HERO_2,HERO_1"},
        {"say_\"hi\"", 0, 0, "forward", "HERO_4"}}},
      {"hash form, a frame twice",
       {"--frames", "3,3", "--columns", "1"},
       {3, 3},
       {},
       1,
       {300, 300},
       {}},
      {"milliseconds exact, one per frame, a tag's own over them",
       {"--delay", "0.125,0.1,0.3,0.0625,1", "--tag", "walk:1-3:150:pingpong", "--tag",
        "a:b:0-0:reverse"},
       {0, 1, 2, 3, 4},
       {},
       1,
       {125, 150, 150, 150, 1000},
       {{"walk", 1, 3, "pingpong", "HERO_1,HERO_2,HERO_3,HERO_2"},
        {"a:b", 0, 0, "reverse", "HERO_0"}}},
      {"the cell numbers that Phaser looks frames up by",
       {"--name-format", "{frame}", "--frames", "2-4", "--tag", "run:2-3"},
       {2, 3, 4},
       {"0", "1", "2"},
       1,
       {300, 300, 300},
       {{"run", 0, 1, "forward", "0,1"}}},
      {"every field, and braces of their own",
       {"--format", "json-array", "--name-format", "{{{title}}}-{tag}-{tagframe}/{frame}", "--tag",
        "walk:1-2", "--tag", "all:0-4"},
       {0, 1, 2, 3, 4},
       {"{HERO}-all-0/0", "{HERO}-walk-0/1", "{HERO}-walk-1/2", "{HERO}-all-3/3", "{HERO}-all-4/4"},
       1,
       {300, 300, 300, 300, 300},
       {{"walk", 1, 2, "forward", "{HERO}-walk-0/1,{HERO}-walk-1/2"},
        {"all", 0, 4, "forward",
         "{HERO}-all-0/0,{HERO}-walk-0/1,{HERO}-walk-1/2,{HERO}-all-3/3,{HERO}-all-4/4"}}},
      {.name = "{tagframe} of a frame in no tag is its cell",
       .options = {"--format", "json-array", "--name-format", "{tag}{tagframe}", "--tag",
                   "walk:1-2"},
       .names = {"0", "walk0", "walk1", "3", "4"},
       .tags = {{"walk", 1, 2, "forward", "walk0,walk1"}}},
      {.name = "the picture in a folder below the JSON's",
       .output = "@out/img/hero.png",
       .data = "@out/hero.json",
       .image = "img/hero.png"},
      {.name = "the JSON in a folder beside the picture's",
       .output = "@out/img/hero.png",
       .data = "@out/data/hero.json",
       .image = "../img/hero.png"},
      {.name = "through ./ and ..",
       .output = "@out/./img/../hero.png",
       .data = "@out/img/../hero.json",
       .image = "hero.png"},
      {.name = "--image-name as given",
       .options = {"--image-name", "sheets/hero.png"},
       .output = "@out/img/hero.png",
       .data = "@out/hero.json",
       .image = "sheets/hero.png"},
  };
  const std::vector<Frame> frames = randomFrames(6, 4, 5, 21);
  writeFile("HERO.SPR", spriteFileBytes(frames));
  // Made before the loop because the cases write below them, and the one with ./ and .. passes
  // through out/img on its way to out/hero.png.
  std::filesystem::create_directories(path("out/img"));
  std::filesystem::create_directories(path("out/data"));
  for (const Case& c : cases) {
    std::vector<std::string> args = {"export", "@HERO.SPR", "--palette", "@COLOURS.PAL",
                                     "-o",     c.output,    "--data",    c.data};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ConvertRun run = convert(args);
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    // The values are read with >>, which splits at blanks. That is why the script turns blanks
    // inside names into underscores: one left in would shift every later value.
    std::istringstream in(python(readSheetData, {c.data, c.output}));
    std::size_t count = 0;
    std::string image, scale, format;
    int width = 0, height = 0;
    in >> count >> image >> width >> height >> scale >> format;
    EXPECT_EQ(image, c.image) << c.name;
    EXPECT_EQ(scale, std::to_string(c.scale)) << c.name;
    // One byte a pixel, the palette index. The comparison of pixels below relies on this.
    EXPECT_EQ(format, "I8") << c.name;
    EXPECT_GT(width, 0) << c.name;
    // This has to stop the test: the loop reads nine values for each expected frame, so with
    // another count the tags would be read from the middle of a frame.
    ASSERT_EQ(count, c.chosen.size()) << c.name;
    std::vector<int> seen;
    for (std::size_t k = 0; k < c.chosen.size(); ++k) {
      const int f = c.chosen[k];
      // A frame that comes again is named with how many times it came.
      const auto times = std::count(seen.begin(), seen.end(), f);
      // Added only after the count, so the first showing finds 0 and gets the plain name. For
      // --frames 3,3 the names are HERO_3 and then HERO_3_(2).
      seen.push_back(f);
      const std::string expectedName =
          !c.names.empty() ? c.names[k]
                           : "HERO_" + std::to_string(f) +
                                 (times > 0 ? "_(" + std::to_string(times + 1) + ")" : "");
      std::string name, rotated, trimmed, hex;
      int w = 0, h = 0, duration = 0, sw = 0, sh = 0;
      in >> name >> w >> h >> duration >> rotated >> trimmed >> sw >> sh >> hex;
      EXPECT_EQ(name, expectedName) << c.name;
      EXPECT_EQ(w, 6 * c.scale) << c.name;
      EXPECT_EQ(h, 4 * c.scale) << c.name;
      // Nothing is trimmed, so the source size equals the rectangle, and it is the scaled size: 12
      // x 8 at scale 2, not the 6 x 4 of the sprite.
      EXPECT_EQ(sw, w) << c.name;
      EXPECT_EQ(sh, h) << c.name;
      EXPECT_EQ(duration, c.milliseconds[k]) << c.name << ", cell " << k;
      // Python prints its booleans as the words True and False, so the two joined are compared as
      // text.
      EXPECT_EQ(rotated + trimmed, "FalseFalse") << c.name;
      // Pillow's crop of an indexed picture gives palette indices, so these are the sprite's own
      // pixel values and no colour conversion comes between. A rectangle that is off by the
      // spacing or border shows up here.
      EXPECT_TRUE(fromHex(hex) == scaled(frames[static_cast<std::size_t>(f)], c.scale))
          << c.name << ": the rectangle of frame " << f << " holds other pixels";
    }
    std::size_t tags = 0;
    in >> tags;
    ASSERT_EQ(tags, c.tags.size()) << c.name;
    for (const Tag& t : c.tags) {
      // Read in the order the script prints a tag. The names in plays are joined by commas without
      // blanks, so the whole list arrives as one token.
      Tag got;
      in >> got.name >> got.from >> got.to >> got.direction >> got.plays;
      EXPECT_EQ(got.name, t.name) << c.name;
      EXPECT_EQ(got.from, t.from) << c.name << ", " << t.name;
      EXPECT_EQ(got.to, t.to) << c.name << ", " << t.name;
      EXPECT_EQ(got.direction, t.direction) << c.name << ", " << t.name;
      EXPECT_EQ(got.plays, t.plays) << c.name << ", " << t.name;
    }
  }
}

// The picture to the standard output, the JSON naming it by --image-name.
TEST_F(ConvertOtherTools, TheJsonNamesAPictureSentToTheStandardOutputByTheNameGiven) {
  writeFile("HERO.SPR", spriteFileBytes(randomFrames(6, 4, 2, 3)));
  // Both spellings must reach the output that the test captures, with the JSON still going to its
  // own file.
  for (const std::string output : {"-", "/dev/stdout"}) {
    const ConvertRun run = convert({"export", "@HERO.SPR", "--palette", "@COLOURS.PAL", "-o",
                                    output, "--data", "@hero.json", "--image-name", "piped.png"});
    ASSERT_EQ(run.status, 0) << output << ": " << run.err;
    // The eight bytes that begin every PNG file. Any message printed to the standard output ahead
    // of the picture would push them away from the start.
    EXPECT_EQ(run.out.substr(0, 8), "\x89PNG\r\n\x1a\n") << output;
    // Saved so that Pillow can open it beside the JSON, since the script needs both files even
    // though only its first two values are read.
    writeFile("piped.png", Bytes(run.out.begin(), run.out.end()));
    std::istringstream in(python(readSheetData, {"@hero.json", "@piped.png"}));
    std::string count, image;
    in >> count >> image;
    EXPECT_EQ(count, "2") << output;
    EXPECT_EQ(image, "piped.png") << output;
  }
}

TEST_F(ConvertOtherTools, SheetsMadeByPillowAndImageMagickComeBackToTheSameFrames) {
  const bool magick =
      access("/usr/bin/convert", X_OK) == 0 && access("/usr/bin/montage", X_OK) == 0;
  if (!magick) GTEST_SKIP() << "ImageMagick (convert, montage) is not installed";
  const Palette6 palette = testPalette();
  const std::vector<Frame> frames = randomFrames(7, 9, 5, 17);
  // The yardstick for every case: an import must give this file back byte for byte, so frame
  // count, size and pixels are all covered by one comparison.
  const Bytes sheet = spriteFileBytes(frames);
  writeFile("SHEET.SPR", sheet);
  ASSERT_EQ(
      convert({"export", "@SHEET.SPR", "--palette", "@COLOURS.PAL", "-o", "@ours.png"}).status, 0);
  // The palette reversed, as 8-bit colours.
  Bytes reversed;
  // Counted down, so entry 0 of the file is colour 255 and entry 255 is colour 0, three bytes
  // each. A sheet quantized to it has the same colours under other indices, and only an import
  // that goes by colour can restore the frames.
  for (int i = 255; i >= 0; --i) {
    for (int v : {palette[i].r, palette[i].g, palette[i].b}) {
      reversed.push_back(static_cast<std::uint8_t>(widen(v)));
    }
  }
  writeFile("reversed.pal", reversed);
  // One PNG a frame, for montage; colour 0's colour around them.
  std::string tiles;
  for (int k = 0; k < 5; ++k) {
    const std::string name = "f" + std::to_string(k) + ".png";
    ASSERT_EQ(convert({"export", "@SHEET.SPR", "--palette", "@COLOURS.PAL", "--frames",
                       std::to_string(k), "-o", "@" + name})
                  .status,
              0);
    // Each path gets single quotes and a blank before it, as the list is pasted straight into the
    // montage command line.
    tiles += " '" + path(name) + "'";
  }
  // Five tiles in three columns leave a sixth cell that montage fills with this colour. Being the
  // colour of index 0, the cell counts as empty at the end of the sheet and adds no sixth frame.
  const std::string background = "'rgb(" + std::to_string(widen(palette[0].r)) + "," +
                                 std::to_string(widen(palette[0].g)) + "," +
                                 std::to_string(widen(palette[0].b)) + ")'";
  struct Case {
    const char* name;
    std::string make;  // a shell command, or a Pillow script's name
    std::vector<std::string> options;
  };
  // With +1+1 montage puts one pixel on every side of a tile, so the outer edge is 1 wide and
  // neighbours lie 2 apart. That is the border 1 and spacing 2 given to the import: 3 x (7 + 2) =
  // 27 pixels across, the same as 2 x 1 + 3 x 7 + 2 x 2.
  const Case cases[] = {
      {"Pillow, RGB", "rgb", {}},
      {"Pillow, RGBA", "rgba", {}},
      {"Pillow, quantized to the palette reversed", "quantize", {}},
      {"ImageMagick, PNG8:",
       "/usr/bin/convert '" + path("ours.png") + "' -type TrueColor '" + path("rgb.png") +
           "' && /usr/bin/convert '" + path("rgb.png") + "' PNG8:'" + path("theirs.png") + "'",
       {}},
      {"ImageMagick, montage -geometry +1+1",
       "/usr/bin/montage" + tiles + " -tile 3x -geometry +1+1 -background " + background + " '" +
           path("theirs.png") + "'",
       {"--border", "1", "--spacing", "2"}},
  };
  // Whichever tool is used, the result is theirs.png, written anew for each case, so the import
  // below is the same for all.
  for (const Case& c : cases) {
    if (c.make == "rgb" || c.make == "rgba") {
      python(convertMode, {"@ours.png", c.make == "rgb" ? "RGB" : "RGBA", "@theirs.png"});
    } else if (c.make == "quantize") {
      python(quantizeTo, {"@ours.png", "@reversed.pal", "@theirs.png"});
    } else {
      ASSERT_EQ(std::system(c.make.c_str()), 0) << c.name << ": " << c.make;
    }
    // Taken only for the failure message, whose first line then tells what kind of PNG the other
    // tool wrote.
    const ConvertRun info = convert({"info", "@theirs.png"});
    std::vector<std::string> args = {"import",    "@theirs.png",  "--frame", "7x9",
                                     "--palette", "@COLOURS.PAL", "-o",      "@BACK.SPR"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ConvertRun run = convert(args);
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_TRUE(readFile("BACK.SPR") == sheet)
        << c.name << " (" << info.out.substr(0, info.out.find('\n')) << ")";
  }
}

// tests/fixtures/hand_made.gpl, a GIMP palette written by hand from GIMP's
// documented format (the magic line, Name: and Columns:, comments, then
// "R G B name" with any blanks or tabs between, the name optional and free
// text): it colours an export, goes to another text palette unchanged, and
// maps an RGB sheet in those colours back to its indices.
TEST_F(ConvertOtherTools, AGimpPaletteWrittenByHandIsReadAsGimpReadsIt) {
  const std::vector<std::array<int, 3>> colours = {{0, 0, 0},     {255, 255, 255}, {12, 34, 56},
                                                   {200, 100, 7}, {64, 128, 192},  {3, 250, 129},
                                                   {255, 0, 255}, {17, 17, 17}};
  std::filesystem::copy_file(std::string(ZORBIT_FIXTURES) + "/hand_made.gpl", path("hand.gpl"));
  std::vector<Frame> frames = randomFrames(4, 4, 2, 2);
  for (Frame& f : frames) {
    // The palette has 8 colours, so the indices must stay below 8. As 5 and 8 share no factor, the
    // 16 pixels run through 1, 6, 3, 0, 5, 2, 7, 4 twice and every colour is used.
    for (std::size_t i = 0; i < 16; ++i) f.pixels[i] = static_cast<std::uint8_t>((i * 5 + 1) % 8);
  }
  const Bytes sheet = spriteFileBytes(frames);
  writeFile("EIGHT.SPR", sheet);
  // A single column stacks the frames, so the rows of the picture are all of frame 0 and then all
  // of frame 1, which lets the pixels be compared as the two frames joined.
  const ConvertRun run = convert(
      {"export", "@EIGHT.SPR", "--palette", "@hand.gpl", "--columns", "1", "-o", "@eight.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("holds 8 colours"), std::string::npos) << run.err;
  std::istringstream in(python(dumpPng, {"@eight.png"}));
  std::string format, mode, palette, pixels;
  int w = 0, h = 0, t = 0;
  in >> format >> mode >> w >> h >> t >> palette >> pixels;
  // The 8-bit colours go through the sheet palette's 6 bits: the nearest
  // 6-bit value, widened back.
  const auto through6 = [](int c) { return widen((c * 63 + 127) / 255); };
  // The + 127 rounds to the nearest value: 100 gives (6300 + 127) / 255 = 25, where plain division
  // would give 24.
  Bytes want;
  for (const std::array<int, 3>& c : colours) {
    for (int v : c) want.push_back(static_cast<std::uint8_t>(through6(v)));
  }
  const Bytes shown = fromHex(palette);
  // The picture's palette may be longer than the eight colours, so only its first 24 bytes are
  // compared, and this check keeps that slice inside the data.
  ASSERT_GE(shown.size(), want.size());
  EXPECT_TRUE(Bytes(shown.begin(), shown.begin() + want.size()) == want) << palette;
  Bytes both = frames[0].pixels;
  both.insert(both.end(), frames[1].pixels.begin(), frames[1].pixels.end());
  EXPECT_TRUE(fromHex(pixels) == both);

  // Text to text keeps the name and the 8-bit colours.
  ASSERT_EQ(convert({"palette", "@hand.gpl", "@copy.gpl"}).status, 0);
  const Bytes copy = readFile("copy.gpl");
  std::istringstream text(std::string(copy.begin(), copy.end()));
  std::string line;
  std::vector<std::array<int, 3>> read;
  bool named = false;
  while (std::getline(text, line)) {
    named = named || line == "Name: Hand made dusk";
    std::istringstream row(line);
    std::array<int, 3> c{};
    // Only a line that starts with three numbers is a colour. The magic line, Name:, Columns: and
    // comments fail at the first number and are passed over, and a colour's name after the numbers
    // is not looked at.
    if (row >> c[0] >> c[1] >> c[2]) read.push_back(c);
  }
  EXPECT_TRUE(named) << std::string(copy.begin(), copy.end());
  // These are the palette's own values, not the ones rounded through 6 bits that the export above
  // shows: 100 must still be 100.
  EXPECT_EQ(read, colours);

  // An RGB sheet in the palette's colours as an export shows them.
  python(convertMode, {"@eight.png", "RGB", "@rgb.png"});
  // The way back works only if the eight colours stay apart after the 6-bit rounding. They do:
  // even the dark 0, 0, 0 and 17, 17, 17 become 0 and 4.
  const ConvertRun back = convert(
      {"import", "@rgb.png", "--frame", "4x4", "--palette", "@hand.gpl", "-o", "@BACK.SPR"});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_TRUE(readFile("BACK.SPR") == sheet);
}

}  // namespace

namespace {

// A GIMP palette of five named colours through every text format and back:
// the colours, their number and, GIMP to GIMP, their names stay.
TEST_F(ConvertOtherTools, TextPalettesKeepTheirColoursTheirNumberAndTheirNames) {
  // The third colour has no name on purpose, to see what a writer puts in its place.
  const std::string gpl =
      "GIMP Palette\nName: Dusk\nColumns: 5\n#\n"
      "  0   0   0\tNight\n255 128   7\tSun glow\n 10  20  30\n200 201 202\tMist\n  1 255 "
      "254\tSea foam\n";
  writeFile("dusk.gpl", Bytes(gpl.begin(), gpl.end()));
  // Three numbers right-aligned to three places with a blank between, 11 characters in all, as
  // they must stand in the last GIMP file.
  const std::string colourLines[] = {"  0   0   0", "255 128   7", " 10  20  30", "200 201 202",
                                     "  1 255 254"};
  // The nameless colour comes out as Index 2, its position counted from 0.
  const std::string names[] = {"Night", "Sun glow", "Index 2", "Mist", "Sea foam"};
  struct Case {
    const char* name;
    std::vector<std::string> through;  // the files it goes through, in order
    bool namesKept;
    std::string text;  // one of the files, whole ("" for no check)
  };
  // The hex text can be checked by hand: 255 128 7 is ff8007 and 10 20 30 is 0a141e. It has no
  // room for names, so a palette that went through it is checked for colours only.
  const Case cases[] = {
      {"GIMP to GIMP", {"@dusk.gpl", "@again.gpl"}, true, ""},
      {"through Lospec's hex",
       {"@dusk.gpl", "@dusk.hex", "@back.gpl"},
       false,
       "000000\nff8007\n0a141e\nc8c9ca\n01fffe\n"},
      {"through paint.net's txt", {"@dusk.gpl", "@dusk.txt", "@back.gpl"}, false, ""},
      {"through JASC-PAL", {"@dusk.gpl", "@dusk.jasc", "@back.gpl"}, false, ""},
  };
  for (const Case& c : cases) {
    // Converts each file into the next, so three files make two conversions and a loss in either
    // one shows in the last file.
    for (std::size_t i = 0; i + 1 < c.through.size(); ++i) {
      std::vector<std::string> args = {"palette", c.through[i], c.through[i + 1]};
      // The other targets are left to the converter to tell from the file name; this one is named
      // outright.
      if (c.through[i + 1].ends_with(".jasc")) args.insert(args.end(), {"--to", "jasc"});
      const ConvertRun run = convert(args);
      ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    }
    if (!c.text.empty()) {
      const Bytes middle = readFile(c.through[1].substr(1));
      EXPECT_EQ(std::string(middle.begin(), middle.end()), c.text) << c.name;
    }
    const Bytes last = readFile(c.through.back().substr(1));
    std::istringstream in(std::string(last.begin(), last.end()));
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) {
      // Colour lines are known by a digit as the first character after the blanks, so Columns: 5
      // is not taken for one. The cast matters because isdigit is undefined for negative char
      // values.
      if (!line.empty() &&
          std::isdigit(static_cast<unsigned char>(line[line.find_first_not_of(' ')])))
        lines.push_back(line);
    }
    // Exactly five: a format that filled the palette up with extra colours on the way would fail
    // here.
    ASSERT_EQ(lines.size(), 5u) << c.name;
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(lines[i].substr(0, 11), colourLines[i]) << c.name << ", colour " << i;
      if (c.namesKept) {
        // Character 11 is the separator after the numbers, so the name starts at 12.
        EXPECT_EQ(lines[i].substr(12), names[i]) << c.name << ", colour " << i;
      }
    }
  }
  // Left behind by the paint.net case, so this has to come after the loop.
  const Bytes txt = readFile("dusk.txt");
  const std::string text(txt.begin(), txt.end());
  // The line for 255 128 7 has FF, full alpha, before the colour. The line ends on both sides show
  // that it stands alone and that the file uses CRLF.
  EXPECT_NE(text.find("\r\nFFFF8007\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("; Palette Name: Dusk\r\n"), std::string::npos) << text;
}

}  // namespace
