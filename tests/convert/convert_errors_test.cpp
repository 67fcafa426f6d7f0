// zorbit-convert on what it cannot use: damaged inputs, outputs that name an
// input, bad arguments; and what info says about each kind of file.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/png_writer.h"
#include "shell/command_line.h"
#include "support/child_process.h"
#include "support/convert_fixture.h"

namespace {

using namespace testing_support;

// True when the only line break is the last character, so "a\nb\n" and a text with no line break
// both fail. The check for empty text is needed because size() - 1 then wraps round to npos, which
// is also what find returns, and the comparison would hold.
bool oneLine(const std::string& text) {
  return !text.empty() && text.find('\n') == text.size() - 1;
}

// Each test starts with a sound sprite file and a sound palette in its directory. A case can then
// damage or misuse one input while the other stays good, and the tests that compare listing()
// count on exactly these two files being there.
class ConvertErrors : public ConvertTest {
 protected:
  void SetUp() override {
    // Three frames of 20 x 20. Each slot takes 406 bytes, so the file is a 7-byte header and 3 *
    // 406 = 1218 data bytes. The byte offsets and expected messages in the tests below are worked
    // out from these sizes.
    sheet_ = spriteFileBytes(randomFrames(20, 20, 3, 1));
    writeFile("HERO.SPR", sheet_);
    writeFile("COLOURS.PAL", paletteFileBytes(testPalette()));
  }

  // An indexed PNG of width x height pixels of colour 1.
  void writePng(const std::string& name, int width, int height) const {
    // The width is widened before the multiplication, so the product is computed as a size_t and
    // not as an int.
    const Bytes pixels(static_cast<std::size_t>(width) * height, 1);
    writeFile(name, platform::encodeIndexedPng(pixels.data(), width, height, {}));
  }

  // The undamaged bytes of HERO.SPR. Damage cases edit copies of them, and the overwrite test
  // compares the file on disk with them.
  Bytes sheet_;
};

// An RGB PNG of grey pixels, by libpng's simplified writer.
void writeRgbPng(const std::string& file, int width, int height) {
  // The braces zero the whole structure, as libpng requires before a png_image is used. The
  // version, size and format are then filled in before the write call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // Three bytes a pixel with no padding between rows, which matches the row stride of 0 passed
  // below: libpng then works out the stride from the width and format.
  const Bytes pixels(static_cast<std::size_t>(width) * height * 3, 100);
  // libpng returns 0 on failure. A failed ASSERT leaves only this helper, so the calling test
  // would go on without the picture.
  ASSERT_NE(png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr), 0);
}

// A sprite file's bytes changed by one edit.
Bytes edited(Bytes b, const std::function<void(Bytes&)>& edit) {
  // The bytes came in by value, so the edit changes a copy and the caller's sheet stays whole for
  // the next case.
  edit(b);
  return b;
}

TEST_F(ConvertErrors, DamagedSheetsAreNamedAndNothingIsWritten) {
  struct Case {
    const char* name;
    Bytes sheet;
    std::string fault;
  };
  // Bytes 5 and 6 hold the data length, low byte first; the first slot starts at byte 7 with its
  // width word, which counts bits: 20 pixels * 8 = 160. So 16 there means 2 pixels, and 161 is no
  // multiple of 8. Byte 7 + 406 + 2 is the second slot's height. Cutting 100 bytes leaves 1218 -
  // 100 = 1118. Thirteen 64 x 64 slots take 13 * 4102 = 53326 bytes, which still fits the two-byte
  // length, so only the cell count is at fault.
  const Case cases[] = {
      {"empty file", {}, "too short"},
      {"data end early", edited(sheet_, [](Bytes& b) { b.resize(b.size() - 100); }),
       "the header promises 1218 data bytes, the file holds only 1118"},
      {"not a memory image", edited(sheet_, [](Bytes& b) { b[0] = 0x0A; }),
       "not a memory-image file"},
      {"length field 0", edited(sheet_, [](Bytes& b) { b[5] = b[6] = 0; }), "holds no frames"},
      {"frame too small", edited(sheet_, [](Bytes& b) { b[7] = 16; }), "2 x 20 pixels"},
      {"width word not whole pixels", edited(sheet_, [](Bytes& b) { b[7] = 161; }),
       "not a whole number of 8-bit pixels"},
      {"second frame's header damaged", edited(sheet_, [](Bytes& b) { b[7 + 406 + 2] = 21; }),
       "frame 1's header says width word 160 and height 21"},
      {"more frames than the sheet's 12 cells", spriteFileBytes(randomFrames(64, 64, 13, 2)),
       "holds 13 frames, more than the 12 cells"},
  };
  for (const Case& c : cases) {
    writeFile("BAD.SPR", c.sheet);
    // Both commands that draw from a sheet must refuse it alike. A name with a leading @ lies in
    // the test's own directory, which is why the message is expected to hold path("BAD.SPR"). The
    // gif run asks for frame 0 alone, yet damage in a later frame must stop it too.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export", "@BAD.SPR", "--palette", "@COLOURS.PAL", "-o",
                                   "@out.png"},
          std::vector<std::string>{"gif", "@BAD.SPR", "--palette", "@COLOURS.PAL", "--from", "0",
                                   "--to", "0", "-o", "@out.gif"}}) {
      const ConvertRun run = convert(args);
      EXPECT_EQ(run.status, 1) << c.name << ", " << args[0];
      EXPECT_TRUE(oneLine(run.err)) << c.name << ": " << run.err;
      // rfind with position 0 can match only at the start, so this is a "starts with" test: the
      // program's name, then the file at fault, come before the reason.
      EXPECT_EQ(run.err.rfind("zorbit-convert: " + path("BAD.SPR") + ": ", 0), 0u) << run.err;
      EXPECT_NE(run.err.find(c.fault), std::string::npos) << c.name << ": " << run.err;
    }
    // info has no output file and takes no palette, so it runs apart from the loop. Its wording is
    // left open here; only the status and the single line are checked.
    const ConvertRun info = convert({"info", "@BAD.SPR"});
    EXPECT_EQ(info.status, 1) << c.name;
    EXPECT_TRUE(oneLine(info.err)) << c.name << ": " << info.err;
    // Neither name is created by the test itself, so either one existing would mean that a refused
    // command had left an output behind, in this case or an earlier one.
    EXPECT_FALSE(exists("out.png") || exists("out.gif")) << c.name;
  }
}

TEST_F(ConvertErrors, DamagedPalettesAreNamed) {
  const Bytes palette = paletteFileBytes(testPalette());
  const std::string badRow = "GIMP Palette\n1 2 3\n4 5\n";
  struct Case {
    const char* name;
    Bytes bytes;
    std::string fault;
  };
  // A palette file is a 7-byte header and 256 colours * 3 parts * 2 bytes = 1536 data bytes, 1543
  // in all; 6 fewer gives 1537. The length 1536 is 0x0600, so putting 5 in its high byte, b[6],
  // makes it 0x0500 = 1280.
  const Case cases[] = {
      {"cut short", Bytes(palette.begin(), palette.end() - 6), "damaged: 1537 bytes"},
      {"length field not 1536", edited(palette, [](Bytes& b) { b[6] = 5; }),
       "its length field is 1280"},
      {"GIMP row of two numbers", Bytes(badRow.begin(), badRow.end()), "line 3 is not a colour"},
      {"no palette at all", Bytes{'R', 'I', 'F', 'F'}, "not a palette file"},
  };
  for (const Case& c : cases) {
    writeFile("BAD.PAL", c.bytes);
    // The sheet is sound here, so the message has to name the palette, the second input, and not
    // the first.
    const ConvertRun run =
        convert({"export", "@HERO.SPR", "--palette", "@BAD.PAL", "-o", "@out.png"});
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.err.rfind("zorbit-convert: " + path("BAD.PAL") + ": ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.fault), std::string::npos) << c.name << ": " << run.err;
    EXPECT_TRUE(oneLine(run.err)) << c.name;
    EXPECT_FALSE(exists("out.png")) << c.name;
  }
}

TEST_F(ConvertErrors, UnusablePicturesAreRefused) {
  // 41 is two frames of 20 and one pixel over, so it cannot be cut into 20 x 20 frames. Cut as 41
  // x 20 it is exactly one frame, which the last case uses to ask for two.
  writePng("odd.png", 41, 20);
  // Thirteen 64-pixel frames side by side, one more than a sheet of that frame size has cells for.
  writePng("wide.png", 64 * 13, 64);
  const Bytes png = readFile("odd.png");
  // The first half still begins with the PNG signature, so it must be reported as a damaged PNG,
  // unlike text.png, which lacks the signature.
  writeFile("half.png", Bytes(png.begin(), png.begin() + png.size() / 2));
  writeFile("text.png", Bytes{'h', 'e', 'l', 'l', 'o'});
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string file, fault;
  };
  // Status 1 means the picture itself cannot be used. The last case has status 2 because its
  // picture is good and the --frames argument asks too much of it, though the message still begins
  // with the picture's name.
  const Case cases[] = {
      {"not a whole number of frames",
       {"import", "@odd.png", "--frame", "20x20"},
       1,
       "odd.png",
       "its width of 41 pixels is not a whole number of 20-pixel frames"},
      {"more frames than one sheet holds",
       {"import", "@wide.png", "--frame", "64x64"},
       1,
       "wide.png",
       "holds 13 frames, more than the 12 cells of a sheet of 64 x 64 frames"},
      {"cut short", {"import", "@half.png", "--frame", "20x20"}, 1, "half.png", "damaged PNG"},
      {"not a PNG", {"import", "@text.png", "--frame", "20x20"}, 1, "text.png", "not a PNG"},
      {"missing", {"import", "@none.png", "--frame", "20x20"}, 1, "none.png", "no such file"},
      {"--frames beyond the picture",
       {"import", "@odd.png", "--frame", "41x20", "--frames", "2"},
       2,
       "odd.png",
       "it holds only 1 frames"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // The output is added to each case here, so OUT.SPR is the one name to look for after a
    // refusal.
    args.insert(args.end(), {"-o", "@OUT.SPR"});
    const ConvertRun run = convert(args);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_TRUE(oneLine(run.err)) << c.name << ": " << run.err;
    EXPECT_EQ(run.err.rfind("zorbit-convert: " + path(c.file) + ": ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.fault), std::string::npos) << c.name << ": " << run.err;
    EXPECT_FALSE(exists("OUT.SPR")) << c.name;
  }
}

TEST_F(ConvertErrors, NoCommandOverwritesAnInput) {
  writePng("sheet.png", 40, 20);
  const Bytes png = readFile("sheet.png");
  // An output can meet an input in several ways: as the second name of palette, as -o over the
  // picture, as --palette-out over the picture, or as -o over the palette rather than the sheet.
  // In the third, NEW.SPR is a legal output, yet the listing below shows it must not be written
  // either: the clash has to be found before anything is.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"palette", "@COLOURS.PAL", "@COLOURS.PAL", "--to", "gpl"},
        std::vector<std::string>{"import", "@sheet.png", "--frame", "20x20", "-o", "@sheet.png"},
        std::vector<std::string>{"import", "@sheet.png", "--frame", "20x20", "-o", "@NEW.SPR",
                                 "--palette-out", "@sheet.png"},
        std::vector<std::string>{"gif", "@HERO.SPR", "--palette", "@COLOURS.PAL", "--from", "0",
                                 "--to", "1", "-o", "@COLOURS.PAL"}}) {
    const ConvertRun run = convert(args);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_TRUE(oneLine(run.err)) << args[0] << ": " << run.err;
    EXPECT_NE(run.err.find("is an input of this command"), std::string::npos) << run.err;
  }
  // The exit status alone would not show that a file had been truncated before the refusal, so the
  // inputs are compared byte for byte.
  EXPECT_TRUE(readFile("HERO.SPR") == sheet_);
  EXPECT_TRUE(readFile("COLOURS.PAL") == paletteFileBytes(testPalette()));
  EXPECT_TRUE(readFile("sheet.png") == png);
  // The whole directory is compared, in order, so a new output or a leftover temporary file under
  // whatever name makes this fail.
  EXPECT_EQ(listing(), (std::vector<std::string>{"COLOURS.PAL", "HERO.SPR", "sheet.png"}));
}

TEST_F(ConvertErrors, OutputsReplaceOldFilesWholeAndLeaveNoTemporaryFile) {
  // Old content that is plainly no PNG: its second byte is 'x', where a PNG has 'P'.
  writeFile("out.png", Bytes(5000, 'x'));
  const ConvertRun run =
      convert({"export", "@HERO.SPR", "--palette", "@COLOURS.PAL", "-o", "@out.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Bytes png = readFile("out.png");
  // An ASSERT, because indexing png below would be undefined on an empty vector. Eight bytes is
  // the length of the PNG signature.
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  EXPECT_EQ(listing(), (std::vector<std::string>{"COLOURS.PAL", "HERO.SPR", "out.png"}));
}

TEST_F(ConvertErrors, BadArgumentsExitWithStatusTwo) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string fault;
  };
  // export with the JSON to d.json, and options of its own.
  const auto exportWithData = [](std::vector<std::string> options) {
    // The case's options go between the inputs and the outputs, so a case gives only what is
    // peculiar to it.
    std::vector<std::string> args = {"export", "@HERO.SPR", "--palette", "@COLOURS.PAL"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"--data", "@d.json", "-o", "@out.png"});
    return args;
  };
  // HERO.SPR has frames 0 to 2, so "--to 3" and "5-" lie past its end, and "--skip 1" shows frames
  // 0 and 2, two frames for three delays. GIF delays are 16-bit counts of hundredths of a second,
  // hence the upper limit of 655.35. In the name format case the tag covers cells 0 and 1, so both
  // come out as HERO + walk, and the hash form needs distinct names. x.png is not created: its
  // cases must fail on --frame with status 2, before the missing file could give status 1.
  const Case cases[] = {
      {"no command", {}, "usage: zorbit-convert"},
      {"unknown command", {"exprot"}, "unknown command \"exprot\""},
      {"unknown option", {"export", "@HERO.SPR", "--colour", "x"}, "unknown option --colour"},
      {"no palette", {"export", "@HERO.SPR", "-o", "@out.png"}, "--palette is needed"},
      {"no output", {"export", "@HERO.SPR", "--palette", "@COLOURS.PAL"}, "--output is needed"},
      {"two sheets",
       {"export", "@HERO.SPR", "@HERO.SPR", "--palette", "@COLOURS.PAL", "-o", "@out.png"},
       "takes one sprite file, not 2"},
      {"columns 0",
       {"export", "@HERO.SPR", "--palette", "@COLOURS.PAL", "-o", "@out.png", "--columns", "0"},
       "--columns wants a whole number from 1"},
      {"scale not a number",
       {"export", "@HERO.SPR", "--palette", "@COLOURS.PAL", "-o", "@out.png", "--scale", "2x"},
       "not \"2x\""},
      {"flag with a value",
       {"export", "@HERO.SPR", "--palette", "@COLOURS.PAL", "-o", "@out.png", "--transparent=yes"},
       "--transparent takes no value"},
      {"option twice",
       {"export", "@HERO.SPR", "--palette", "@COLOURS.PAL", "-o", "@out.png", "--scale", "2",
        "--scale", "3"},
       "--scale is given twice"},
      {"value missing", {"export", "@HERO.SPR", "--palette"}, "--palette needs a value"},
      {"picture too large",
       {"export", "@HERO.SPR", "--palette", "@COLOURS.PAL", "-o", "@out.png", "--columns", "60000"},
       "larger than"},
      {"frame size out of range",
       {"import", "@x.png", "--frame", "2x20", "-o", "@O.SPR"},
       "--frame wants WxH with both sides 3..64"},
      {"frame size not WxH", {"import", "@x.png", "--frame", "20", "-o", "@O.SPR"}, "not \"20\""},
      {"run past the last frame",
       {"gif", "@HERO.SPR", "--palette", "@COLOURS.PAL", "--from", "0", "--to", "3", "-o",
        "@a.gif"},
       "frame 3 lies past its last frame, 2"},
      {"--frames past the last frame",
       {"export", "@HERO.SPR", "--palette", "@COLOURS.PAL", "--frames", "0,5-", "-o", "@out.png"},
       "--frames: frame 5 lies past its last frame, 2"},
      {"--frames not a list",
       {"export", "@HERO.SPR", "--palette", "@COLOURS.PAL", "--frames", "1-2-3", "-o", "@out.png"},
       "--frames: \"1-2-3\" is not a frame or a run of frames"},
      {"--frames and --from",
       {"gif", "@HERO.SPR", "--palette", "@COLOURS.PAL", "--from", "0", "--frames", "1", "-o",
        "@a.gif"},
       "give --frames or --from and --to, not both"},
      {"--tag without --data",
       {"export", "@HERO.SPR", "--palette", "@COLOURS.PAL", "--tag", "walk:0-1", "-o", "@out.png"},
       "--tag goes with --data FILE.json"},
      {"--tag not NAME:A-B", exportWithData({"--tag", "walk"}), "--tag wants NAME:A-B"},
      {"--tag outside the frames exported", exportWithData({"--frames", "0-1", "--tag", "all:0-2"}),
       "--tag all: frame 2 is not among the frames exported"},
      {"--format unknown", exportWithData({"--format", "xml"}),
       "--format wants json-hash or json-array"},
      {"delay 0",
       {"gif", "@HERO.SPR", "--palette", "@COLOURS.PAL", "--from", "0", "--to", "1", "--delay", "0",
        "-o", "@a.gif"},
       "--delay wants seconds from 0.01 to 655.35"},
      {"export to a GIF's name",
       {"export", "@HERO.SPR", "--palette", "@COLOURS.PAL", "-o", "@x.gif"},
       "export writes a PNG, and a .gif file is what zorbit-convert gif makes"},
      {"gif to a PNG's name",
       {"gif", "@HERO.SPR", "--palette", "@COLOURS.PAL", "-o", "@y.PNG"},
       "gif writes a GIF, and a .png file is what zorbit-convert export makes"},
      {"import to a palette's name",
       {"import", "@rgb.png", "--frame", "4x4", "-o", "@O.gpl"},
       "import writes a sprite file, and a .gpl file is what zorbit-convert palette makes"},
      {"fewer delays than frames", exportWithData({"--delay", "0.1,0.2"}),
       "--delay gives 2 durations for 3 frames"},
      {"more GIF delays than frames shown",
       {"gif", "@HERO.SPR", "--palette", "@COLOURS.PAL", "--skip", "1", "--delay", "0.1,0.2,0.3",
        "-o", "@a.gif"},
       "--delay gives 3 delays for the 2 frames shown"},
      {"a delay in a list not seconds", exportWithData({"--delay", "0.1,,0.2"}),
       "--delay wants seconds from 0.001 to 655.35, or a comma list of them, not \"\""},
      {"a name format with an unknown field", exportWithData({"--name-format", "{title}-{index}"}),
       "--name-format: {index} is not a field"},
      {"a name format with an open brace", exportWithData({"--name-format", "{frame"}),
       "--name-format: a { that no } closes"},
      {"a name format that names two frames alike in the hash form",
       exportWithData({"--name-format", "{title}{tag}", "--tag", "walk:0-1"}),
       "--name-format: it names cells 0 and 1 both \"HEROwalk\""},
      {"a tag's duration of 0", exportWithData({"--tag", "walk:0-1:0"}),
       "--tag wants NAME:A-B[:MS]"},
      {"the picture to the standard output without --image-name",
       {"export", "@HERO.SPR", "--palette", "@COLOURS.PAL", "--data", "@d.json", "-o", "-"},
       "leaves the JSON no way to find the picture; give --image-name NAME"},
      {"the JSON to /dev/stdout without --image-name",
       {"export", "@HERO.SPR", "--palette", "@COLOURS.PAL", "--data", "/dev/stdout", "-o",
        "@out.png"},
       "leaves the JSON no way to find the picture; give --image-name NAME"},
      {"the JSON to the picture's path spelt another way",
       {"export", "@HERO.SPR", "--palette", "@COLOURS.PAL", "--data", "@./out.png", "-o",
        "@out.png"},
       "is also the picture's output (-o)"},
      {"the palette out to the sprite file's path spelt another way",
       {"import", "@rgb.png", "--frame", "4x4", "--palette", "@COLOURS.PAL", "--palette-out",
        "@./O.SPR", "-o", "@O.SPR"},
       "is also the sprite file's output (-o)"},
      {"--name-format without --data",
       {"export", "@HERO.SPR", "--palette", "@COLOURS.PAL", "--name-format", "{frame}", "-o",
        "@out.png"},
       "--name-format goes with --data FILE.json"},
      {"negative skip",
       {"gif", "@HERO.SPR", "--palette", "@COLOURS.PAL", "--from", "0", "--to", "1", "--skip", "-1",
        "-o", "@a.gif"},
       "--skip wants"},
      {"palette format unknown",
       {"palette", "@COLOURS.PAL", "@out.act"},
       "cannot tell the format from its name"},
      {"palette --to unknown",
       {"palette", "@COLOURS.PAL", "@out.gpl", "--to", "act"},
       "--to wants zorbit, gpl, jasc, hex or paintnet"},
      {"RGB picture without a palette",
       {"import", "@rgb.png", "--frame", "4x4", "-o", "@O.SPR"},
       "give --palette P.pal"},
  };
  // The case of an RGB picture without a palette needs a real one: its refusal depends on what the
  // picture holds, not on the arguments alone.
  writeRgbPng(path("rgb.png"), 4, 4);
  for (const Case& c : cases) {
    const ConvertRun run = convert(c.args);
    EXPECT_EQ(run.status, 2) << c.name;
    // With no arguments the answer is the usage text, which may take several lines. It still goes
    // to the error stream, since the standard output must stay empty below.
    if (!c.args.empty()) {
      EXPECT_TRUE(oneLine(run.err)) << c.name << ": " << run.err;
    }
    EXPECT_NE(run.err.find(c.fault), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.name;
  }
  // Checked once after the loop: these names are outputs of many cases, and none of those cases
  // may have created them.
  EXPECT_FALSE(exists("out.png") || exists("a.gif") || exists("O.SPR") || exists("d.json"));
}

TEST_F(ConvertErrors, EveryCommandHasHelp) {
  // The loop variable is a std::string, not a const char*, so that it can be joined with + to the
  // literals below.
  for (const std::string command : {"export", "gif", "import", "palette", "info"}) {
    const ConvertRun run = convert({command, "--help"});
    EXPECT_EQ(run.status, 0) << command;
    // The trailing space makes sure the whole command name was printed, not just a longer word
    // that begins with it.
    EXPECT_EQ(run.out.rfind("usage: zorbit-convert " + command + " ", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "") << command;
    // "help COMMAND" is the same text.
    const ConvertRun help = convert({"help", command});
    EXPECT_EQ(help.status, 0) << command;
    EXPECT_EQ(help.out, run.out) << command;
    EXPECT_EQ(help.err, "") << command;
  }
  const ConvertRun top = convert({"--help"});
  EXPECT_EQ(top.status, 0);
  // The general help must list each command on an indented entry, so a command that has its own
  // help but is absent from the list fails here.
  for (const std::string command : {"export", "gif", "import", "palette", "info"}) {
    EXPECT_NE(top.out.find("  " + command + " "), std::string::npos) << command;
  }
  EXPECT_EQ(convert({"help"}).out, top.out);
  // Asking help for an unknown command is an argument error, not a request for help: status 2, the
  // message on the error stream and nothing on the standard output.
  const ConvertRun unknown = convert({"help", "exprot"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_NE(unknown.err.find("unknown command \"exprot\""), std::string::npos) << unknown.err;
}

// Both programs say the one version of the project.
TEST_F(ConvertErrors, VersionIsTheEditorsVersion) {
  for (const std::string option : {"--version", "-V"}) {
    const ConvertRun run = convert({option});
    EXPECT_EQ(run.status, 0) << option;
    // The whole output is compared, line break included, so nothing else may be printed beside the
    // version.
    EXPECT_EQ(run.out, std::string("zorbit-convert ") + shell::programVersion + "\n") << option;
    EXPECT_EQ(run.err, "") << option;
  }
}

TEST_F(ConvertErrors, InfoSaysWhatAFileIs) {
  // Five bytes after the last slot, with the length field raised to cover them: 1218 + 5 = 1223 =
  // 0x04C7, so b[5] becomes 0xC7 and b[6] 0x04. The insertion has to come first, because the new
  // length is taken from the grown size. Five bytes cannot hold a 406-byte slot, so info counts
  // them as slack and still finds 3 frames.
  writeFile("SLACK.SPR", edited(sheet_, [](Bytes& b) {
              b.insert(b.end(), {1, 2, 3, 4, 5});
              b[5] = static_cast<std::uint8_t>((b.size() - 7) & 0xFF);
              b[6] = static_cast<std::uint8_t>((b.size() - 7) >> 8);
            }));
  writeFile("THREE.SPR", spriteFileBytes(randomFrames(3, 3, 5, 4)));
  // One 51 x 30 frame takes 1536 data bytes, as a palette does.
  writeFile("WIDE.SPR", spriteFileBytes(randomFrames(51, 30, 1, 6)));
  const std::string jasc = "JASC-PAL\r\n0100\r\n1\r\n1 2 3\r\n";
  writeFile("JASC.PAL", Bytes(jasc.begin(), jasc.end()));
  const std::string gimp = "GIMP Palette\nName: Dusk\n1 2 3\n4 5 6\n";
  writeFile("dusk.gpl", Bytes(gimp.begin(), gimp.end()));
  writePng("sheet.png", 40, 20);
  std::filesystem::copy_file(std::string(ZORBIT_FIXTURES) + "/im_40x30.pcx", path("PIC.PCX"));
  Bytes pcx = readFile("PIC.PCX");
  // Byte 2 of a PCX header is its encoding, where 1 means run-length. Only that byte differs from
  // the good PIC.PCX, so it alone accounts for the refusal.
  pcx[2] = 0;
  writeFile("RAW.PCX", pcx);
  writeFile("junk.bin", Bytes{1, 2, 3});
  struct Case {
    const char* name;
    int status;
    std::vector<std::string> lines;  // parts of the report
  };
  // The lines are looked for in the standard output, even for RAW.PCX, which fails: info reports
  // what it found there and also exits with 1. junk.bin has no expected lines, so only its status
  // and a non-empty error stream are checked.
  const Case cases[] = {
      {"HERO.SPR",
       0,
       {"Zorbit sprite file", "frame size: 20 x 20, slots of 406 bytes",
        "frames: 3 (a sheet of that frame size has 135 cells, 15 columns x 9 rows)",
        "slack bytes: 0"}},
      {"SLACK.SPR", 0, {"frames: 3", "slack bytes: 5"}},
      {"THREE.SPR", 0, {"frame size: 3 x 3, slots of 14 bytes", "has 3871 cells"}},
      {"WIDE.SPR", 0, {"Zorbit sprite file", "frame size: 51 x 30", "frames: 1"}},
      {"COLOURS.PAL", 0, {"Zorbit palette file, 256 colours"}},
      {"JASC.PAL", 0, {"JASC-PAL palette, 1 colours"}},
      {"dusk.gpl", 0, {"GIMP palette \"Dusk\", 2 colours"}},
      {"sheet.png", 0, {"PNG picture, 40 x 20, indexed, 8 bits", "keeps its palette indices"}},
      {"PIC.PCX", 0, {"PCX picture", "40 x 30", "8 bits per pixel", "marker: present"}},
      {"RAW.PCX", 1, {"encoding 0 is not run-length (1)"}},
      {"junk.bin", 1, {}},
  };
  for (const Case& c : cases) {
    const ConvertRun run = convert({"info", std::string("@").append(c.name)});
    EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
    for (const std::string& line : c.lines) {
      EXPECT_NE(run.out.find(line), std::string::npos) << c.name << ": " << run.out;
    }
    // Two truths are compared: the error stream is empty exactly when status 0 is expected. A
    // failure without a message and a success with one both fail.
    EXPECT_EQ(run.err.empty(), c.status == 0) << c.name << ": " << run.err;
  }
}

// info tells a file's kind from its first bytes: a gigabyte of no known
// kind is judged by them alone, a palette or sprite file is read only up to
// what a file of that kind may hold, and a picture is read in pieces, as
// far as its decoder goes or a picture may be long; either way the memory
// stays small.
TEST_F(ConvertErrors, InfoJudgesAFileByItsFirstBytesBeforeReadingMore) {
  struct Case {
    const char* name;
    std::string head;
    const char* fault;
  };
  // An empty head leaves a file of zeros alone. The GIF head is given its length of 13 because it
  // holds zero bytes: built from the bare literal, the string would stop at the first of them,
  // after 7 characters.
  const Case cases[] = {
      {"zeros.bin", "", "not a file this converter knows"},
      {"huge.spr", "\xFD", "too large for a sprite or palette file"},
      {"huge.gpl", "GIMP Palette\n", "too large for a text palette"},
      {"huge.png", "\x89PNG\r\n\x1a\n", "damaged PNG"},
      {"huge.gif", std::string("GIF89a\x10\0\x10\0\0\0\0", 13), "damaged: "},
      {"huge.pcx", std::string("\x0a\x05\x01\x08", 4), "too large for a picture"},
  };
  for (const Case& c : cases) {
    writeFile(c.name, Bytes(c.head.begin(), c.head.end()));
    // Growing the file fills the rest with zeros, so the known head is followed by a gigabyte of
    // nothing, without the test having to hold that much in memory.
    std::filesystem::resize_file(path(c.name), std::uintmax_t{1} << 30);
    // The command runs in a child so that the peak memory measured is that of this case, not of
    // whatever the test process used before. The status and message come back joined in one
    // string, hence the "1 " looked for at its start.
    const ChildOutcome child = runInChild([&] {
      const ConvertRun run = convert({"info", std::string("@").append(c.name)});
      return std::to_string(run.status) + " " + run.err;
    });
    EXPECT_EQ(child.said.substr(0, 2), "1 ") << c.name << ": " << child.said;
    EXPECT_NE(child.said.find(c.fault), std::string::npos) << c.name << ": " << child.said;
    // An eighth of the file: far above what a kind's own limit lets in (and
    // what the sanitizers' shadow adds, 66 MB here), far below the file.
    EXPECT_LT(child.peakKilobytes, 128 * 1024) << c.name << ": read far more than it needed";
    // Removed within the loop, so that the files of a gigabyte do not pile up in the directory.
    std::filesystem::remove(path(c.name));
  }
}

// A text palette is told by its whole lines: one whose first 4 KB end inside
// a colour's line is a palette all the same.
TEST_F(ConvertErrors, InfoTellsATextPaletteWhoseFirstBytesEndInsideALine) {
  // 63 comment lines of 64 bytes make 4032, and 8 colour lines of 9 bytes bring the text to 4104.
  // The first 4096 bytes therefore end 64 bytes into the colours: 7 whole lines and the first
  // character of the eighth.
  std::string text;
  for (int i = 0; i < 63; ++i) text += ";" + std::string(62, 'c') + "\n";
  for (int i = 0; i < 8; ++i) text += "FF102030\n";
  // These two checks guard the test's own arithmetic: if the lines above change length, it stops
  // here rather than passing without a cut line.
  ASSERT_GT(text.size(), 4096u);
  ASSERT_NE(text[4095], '\n') << "the 4 KB end inside a line";
  writeFile("long.txt", Bytes(text.begin(), text.end()));
  const ConvertRun run = convert({"info", "@long.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The first 4 KB hold only 7 whole colours, so a count of 8 shows that the rest of the file was
  // read once its kind was known.
  EXPECT_NE(run.out.find("8 colours"), std::string::npos) << run.out;
}

}  // namespace
