// zorbit-convert on the inputs it reads as they arrive: pictures checked
// from their header before any pixel, large pictures cut in a bounded
// memory, interlaced pictures, the standard input and output, and PNG
// chunks that claim more than any picture here needs.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "convert/cli.h"
#include "convert/png_decode.h"
#include "convert/sheet_reader.h"
#include "convert/text_palette.h"
#include "platform/png_writer.h"
#include "support/convert_fixture.h"

namespace {

using namespace testing_support;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

// PNG files written chunk by chunk with Python's zlib, so that a header can
// claim what its data do not hold: width, height, colour type, then chunks
// as TYPE:LENGTH (a length field and 20 zero bytes, no more: "IDAT:100000"
// is picture data that cannot be decoded), PLTE (a palette) or IDAT (blank
// rows), output.
constexpr const char* rawPng = R"(
import struct, sys, zlib
w, h, ctype = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
out = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, ctype, 0, 0, 0))
for c in sys.argv[4:-1]:
    if ':' in c:
        kind, length = c.split(':')
        out += struct.pack('>I', int(length)) + kind.encode() + b'\0' * 20
    elif c == 'PLTE':
        out += chunk(b'PLTE', bytes(range(256)) * 3)
    else:
        row = b'\0' * (1 + w * (1 if ctype == 3 else 3))
        out += chunk(b'IDAT', zlib.compress(row * min(h, 4)))
open(sys.argv[-1], 'wb').write(out)
)";

// The peak resident memory since the last reset, in bytes; resets it to
// what is resident now (Linux: /proc/self/clear_refs, VmHWM).
long peakResidentBytes(bool reset) {
  std::ifstream status("/proc/self/status");
  std::string line;
  long peak = -1;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) peak = std::stol(line.substr(6)) * 1024;
  }
  if (reset) std::ofstream("/proc/self/clear_refs") << "5";
  return peak;
}

class ConvertInputs : public ConvertTest {
 protected:
  void SetUp() override {
    if (!pillowAvailable()) GTEST_SKIP() << "/usr/bin/python3 with Pillow (PIL) is not installed";
    writeFile("COLOURS.PAL", paletteFileBytes(testPalette()));
  }
};

TEST_F(ConvertInputs, APictureIsJudgedByItsHeaderBeforeAnyPixel) {
  struct Case {
    const char* name;
    std::vector<std::string> png;  // rawPng's arguments before the output
    std::vector<std::string> options;
    int status;
    std::string fault;
  };
  const Case cases[] = {
      {"not whole frames, no pixel data at all",
       {"41", "20", "3", "PLTE", "IDAT:100000"},
       {"--frame", "20x20"},
       1,
       "its width of 41 pixels is not a whole number of 20-pixel frames"},
      {"wider than 16384",
       {"16448", "64", "3", "PLTE", "IDAT:100000"},
       {"--frame", "64x64"},
       1,
       "the picture is 16448 x 64 pixels; this converter takes at most 16384 a side"},
      {"taller than 16384",
       {"64", "20000", "2", "IDAT:100000"},
       {"--frame", "64x64"},
       1,
       "at most 16384 a side"},
      {"wider than 16384, then a chunk cut short",
       {"20000", "20", "3", "tEXt:2147483647", "PLTE"},
       {"--frame", "20x20"},
       1,
       "the picture is 20000 x 20 pixels; this converter takes at most 16384 a side"},
      {"the widest header a PNG may have",
       {"2147483647", "20", "3", "PLTE", "IDAT:100000"},
       {"--frame", "20x20"},
       1,
       "the picture is 2147483647 x 20 pixels"},
      {"RGB without a palette, no pixel data",
       {"40", "20", "2", "IDAT:100000"},
       {"--frame", "20x20"},
       2,
       "give --palette P.pal"},
      {"--frames beyond the picture",
       {"40", "20", "3", "PLTE", "IDAT:100000"},
       {"--frame", "20x20", "--frames", "3"},
       2,
       "--frames 3: it holds only 2 frames of 20 x 20"},
      {"a text chunk claiming 2 GiB",
       {"40", "20", "3", "tEXt:2147483647"},
       {"--frame", "20x20"},
       1,
       "the file ends early"},
      {"a suggested palette claiming 2 GiB",
       {"40", "20", "3", "sPLT:2147483647"},
       {"--frame", "20x20"},
       1,
       "the file ends early"},
      {"an unknown chunk claiming 2 GiB",
       {"40", "20", "3", "zZzZ:2147483647"},
       {"--frame", "20x20"},
       1,
       "the file ends early"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.png;
    args.push_back("@in.png");
    python(rawPng, args);
    std::vector<std::string> run = {"import", "@in.png", "-o", "@OUT.SPR"};
    run.insert(run.end(), c.options.begin(), c.options.end());
    const ConvertRun r = convert(run);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.fault), std::string::npos) << c.name << ": " << r.err;
    EXPECT_FALSE(exists("OUT.SPR")) << c.name;
  }
}

// The inputs the fuzzer once failed on (a suggested palette claiming 2 GiB)
// and the same claim by each text chunk, read as the fuzzer reads them under
// an address-space limit far below what their chunks claim: each is refused
// as ending early, and the reader lives.
TEST_F(ConvertInputs, ChunksClaimingGigabytesAreRefusedWithinALimit) {
  if (sanitized) GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
  const std::string regressions = std::string(ZORBIT_FUZZ_DIR) + "/regressions/convert_inputs";
  std::vector<std::filesystem::path> inputs;
  for (const auto& e : std::filesystem::directory_iterator(regressions)) inputs.push_back(e.path());
  ASSERT_FALSE(inputs.empty());
  for (const std::filesystem::path& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), {}};
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit limit{256 << 20, 256 << 20};
      setrlimit(RLIMIT_AS, &limit);
      const convert::PngInfo png = convert::checkPng(bytes);
      convert::readPalette(bytes);
      convert::readSpriteSheet(bytes);
      // The chunk is passed over and the file found to end inside it; a
      // reader that tried to hold it would stop on the memory instead.
      _exit(png.fault == "damaged PNG: the file ends early" ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << input << ": not found to end early, or the reader died (status " << status << ")";
  }
}

// Text, profiles and other chunks the converter does not use are skipped
// unread: a compressed text chunk that would inflate to 64 MB costs nothing
// and draws no complaint from libpng.
TEST_F(ConvertInputs, ChunksNotUsedAreSkippedUnread) {
  const std::vector<Frame> frames = randomFrames(4, 4, 2, 1);
  writeFile("SHEET.SPR", spriteFileBytes(frames));
  ASSERT_EQ(
      convert({"export", "@SHEET.SPR", "--palette", "@COLOURS.PAL", "-o", "@plain.png"}).status, 0);
  const char* insert = R"(
import struct, sys, zlib
png = open(sys.argv[1], 'rb').read()
kind = sys.argv[2].encode()
body = {b'zTXt': b'Comment\0\0', b'iTXt': b'Comment\0\1\0\0\0', b'iCCP': b'icc\0\0'}[kind]
data = body + zlib.compress(b'\0' * (64 << 20), 9)
chunk = struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
open(sys.argv[3], 'wb').write(png[:33] + chunk + png[33:])
)";
  for (const char* kind : {"zTXt", "iTXt", "iCCP"}) {
    python(insert, {"@plain.png", kind, "@bomb.png"});
    const Bytes bytes = readFile("bomb.png");
    const convert::PngInfo png = convert::checkPng(bytes);
    EXPECT_EQ(png.fault, "") << kind;
    EXPECT_EQ(png.warning, "") << kind;
    const ConvertRun run = convert({"import", "@bomb.png", "--frame", "4x4", "-o", "@B.SPR"});
    ASSERT_EQ(run.status, 0) << kind << ": " << run.err;
    EXPECT_TRUE(readFile("B.SPR") == spriteFileBytes(frames)) << kind;
  }
}

TEST_F(ConvertInputs, ALargePictureIsCutInBoundedMemory) {
  if (sanitized) GTEST_SKIP() << "the sanitizers keep freed memory aside, so peaks mean little";
  // 4096 x 4096 RGBA: 64 MB as a whole picture. Frames of 64 x 64; the
  // first three hold colours, the other 4093 cells are blank.
  const char* make = R"(
import sys
from PIL import Image
im = Image.new('RGBA', (4096, 4096), (0, 0, 0, 0))
for k in range(3):
    for y in range(64):
        for x in range(64):
            im.putpixel((k * 64 + x, y), ((x * 4) % 256, (y * 4) % 256, k * 80, 255))
im.save(sys.argv[1])
)";
  python(make, {"@big.png"});
  peakResidentBytes(true);
  const long before = peakResidentBytes(false);
  const ConvertRun run = convert(
      {"import", "@big.png", "--frame", "64x64", "--palette", "@COLOURS.PAL", "-o", "@BIG.SPR"});
  const long peak = peakResidentBytes(false);
  ASSERT_EQ(run.status, 0) << run.err;
  if (before < 0) GTEST_SKIP() << "no /proc/self/status to read the peak from";
  EXPECT_LT(peak - before, 16L << 20)
      << "the import's peak grew by " << (peak - before) << " bytes";
  const Bytes sheet = readFile("BIG.SPR");
  EXPECT_EQ(wordAt(sheet, 5), 3 * 2 * (64 * 64 / 2 + 3)) << "three frames";
}

TEST_F(ConvertInputs, AnInterlacedPictureGivesWhatTheSameWholeOneGives) {
  if (access("/usr/bin/convert", X_OK) != 0) GTEST_SKIP() << "ImageMagick is not installed";
  const std::vector<Frame> frames = randomFrames(7, 5, 6, 3);
  writeFile("SHEET.SPR", spriteFileBytes(frames));
  ASSERT_EQ(convert({"export", "@SHEET.SPR", "--palette", "@COLOURS.PAL", "--columns", "3", "-o",
                     "@plain.png"})
                .status,
            0);
  for (const char* type : {"PNG8", "PNG24", "PNG32"}) {
    const std::string command = "/usr/bin/convert '" + path("plain.png") + "' -interlace PNG " +
                                type + ":'" + path("laced.png") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const ConvertRun info = convert({"info", "@laced.png"});
    EXPECT_NE(info.out.find("interlaced"), std::string::npos) << type << ": " << info.out;
    const ConvertRun run = convert(
        {"import", "@laced.png", "--frame", "7x5", "--palette", "@COLOURS.PAL", "-o", "@L.SPR"});
    ASSERT_EQ(run.status, 0) << type << ": " << run.err;
    EXPECT_TRUE(readFile("L.SPR") == spriteFileBytes(frames)) << type;
  }
}

TEST_F(ConvertInputs, DashIsTheStandardInputAndOutput) {
  const std::vector<Frame> frames = randomFrames(6, 4, 5, 8);
  writeFile("SHEET.SPR", spriteFileBytes(frames));
  ASSERT_EQ(
      convert({"export", "@SHEET.SPR", "--palette", "@COLOURS.PAL", "-o", "@file.png"}).status, 0);
  const Bytes png = readFile("file.png");
  ASSERT_EQ(convert({"gif", "@SHEET.SPR", "--palette", "@COLOURS.PAL", "-o", "@file.gif"}).status,
            0);
  const Bytes gif = readFile("file.gif");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    Bytes input;
    bool terminal;
    int status;
    Bytes output;  // on the standard output
    std::string err;
  };
  std::string gpl;
  {
    ASSERT_EQ(convert({"palette", "@COLOURS.PAL", "@file.gpl"}).status, 0);
    const Bytes b = readFile("file.gpl");
    gpl.assign(b.begin(), b.end());
  }
  const Case cases[] = {
      {"export to a pipe",
       {"export", "@SHEET.SPR", "--palette", "@COLOURS.PAL", "-o", "-"},
       {},
       false,
       0,
       png,
       ""},
      {"gif to a pipe",
       {"gif", "@SHEET.SPR", "--palette", "@COLOURS.PAL", "-o", "-"},
       {},
       false,
       0,
       gif,
       ""},
      {"our palette to a pipe",
       {"palette", "@COLOURS.PAL", "-", "--to", "zorbit"},
       {},
       false,
       0,
       paletteFileBytes(testPalette()),
       ""},
      {"export to a terminal",
       {"export", "@SHEET.SPR", "--palette", "@COLOURS.PAL", "-o", "-"},
       {},
       true,
       2,
       {},
       "zorbit-convert: - is the standard output, a terminal"},
      {"gif to a terminal",
       {"gif", "@SHEET.SPR", "--palette", "@COLOURS.PAL", "-o", "-"},
       {},
       true,
       2,
       {},
       "a terminal"},
      {"a text palette to a terminal",
       {"palette", "@COLOURS.PAL", "-", "--to", "gpl"},
       {},
       true,
       0,
       Bytes(gpl.begin(), gpl.end()),
       ""},
      {"our palette to a terminal",
       {"palette", "@COLOURS.PAL", "-", "--to", "zorbit"},
       {},
       true,
       2,
       {},
       "a terminal"},
      {"import from a pipe",
       {"import", "-", "--frame", "6x4", "-o", "@PIPED.SPR"},
       png,
       false,
       0,
       {},
       ""},
      {"info from a pipe", {"info", "-"}, png, false, 0, {}, ""},
  };
  for (const Case& c : cases) {
    std::istringstream in(std::string(c.input.begin(), c.input.end()));
    std::ostringstream out, err;
    convert::Console console{in, out, err, c.terminal};
    std::vector<std::string> args = c.args;
    for (std::string& a : args) {
      if (a.starts_with("@")) a = path(a.substr(1));
    }
    const int status = convert::runConvert(args, console);
    EXPECT_EQ(status, c.status) << c.name << ": " << err.str();
    EXPECT_NE(err.str().find(c.err), std::string::npos) << c.name << ": " << err.str();
    EXPECT_EQ(err.str().empty(), c.err.empty()) << c.name << ": " << err.str();
    if (c.args[0] != "info") {
      const std::string o = out.str();
      EXPECT_TRUE(Bytes(o.begin(), o.end()) == c.output) << c.name;
    } else {
      EXPECT_NE(out.str().find("-: PNG picture, 18 x 8, indexed"), std::string::npos) << out.str();
    }
  }
  EXPECT_TRUE(readFile("PIPED.SPR") == spriteFileBytes(frames));
}

}  // namespace
