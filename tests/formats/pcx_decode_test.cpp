// The PCX decoding core against Pillow's decoder, and on damaged input.
// The fixtures and their .idx files come from tests/fixtures/make_pcx_fixtures.sh
// (ImageMagick's convert and Pillow; see tests/fixtures/README.md).
#include "formats/pcx_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/pcx_fixtures.h"

namespace {

using namespace formats;
using testing_support::PillowDecoding;
using testing_support::readFixture;

TEST(PcxDecode, SixBitComponentsRoundHalvesToEvenAndStopAtSixtyThree) {
  struct Case {
    int c, expected;
  };
  const Case cases[] = {{0, 0},    {1, 0},    {2, 0},    {3, 1},    {6, 2},
                        {10, 2},   {14, 4},   {18, 4},   {128, 32}, {250, 62},
                        {251, 63}, {252, 63}, {253, 63}, {254, 63}, {255, 63}};
  for (const Case& c : cases) EXPECT_EQ(sixBitComponent(c.c), c.expected) << "c = " << c.c;
}

TEST(PcxDecode, EveryFixtureDecodesToPillowsIndicesAndPalette) {
  for (const char* name : {"im_40x30", "im_320x200", "pil_64x64", "pil_41x20"}) {
    const std::vector<std::uint8_t> file = readFixture(std::string(name) + ".pcx");
    const PillowDecoding pillow = testing_support::readPillowDecoding(name);
    ASSERT_EQ(checkPcx(file), PcxVerdict::valid) << name;
    const std::size_t bpl = static_cast<std::size_t>(pcxBytesPerLine(file));
    ASSERT_GE(bpl, static_cast<std::size_t>(pillow.width)) << name;
    const std::vector<std::uint8_t> ours = decodePcx(file, bpl, pillow.height);
    for (int i = 0; i < pillow.height; ++i) {
      for (int j = 0; j < pillow.width; ++j) {
        ASSERT_EQ(ours[i * bpl + j], pillow.index(j, i))
            << name << " line " << i << " column " << j;
      }
    }
    const Palette palette = pcxPalette(file);
    for (int k = 0; k < 256; ++k) {
      EXPECT_EQ(palette[k].red, sixBitComponent(pillow.palette[3 * k])) << name << " entry " << k;
      EXPECT_EQ(palette[k].green, sixBitComponent(pillow.palette[3 * k + 1])) << name << " " << k;
      EXPECT_EQ(palette[k].blue, sixBitComponent(pillow.palette[3 * k + 2])) << name << " " << k;
    }
  }
}

// A header of 128 bytes (manufacturer 10, encoding 1, one plane, the given
// line length) followed by the given bytes.
std::vector<std::uint8_t> withHeader(const std::vector<std::uint8_t>& data, int bytesPerLine = 4) {
  std::vector<std::uint8_t> file(pcxHeaderBytes + data.size(), 0);
  std::copy(data.begin(), data.end(), file.begin() + pcxHeaderBytes);
  file[0] = 10;
  file[2] = 1;
  file[3] = 8;
  file[65] = 1;
  file[66] = static_cast<std::uint8_t>(bytesPerLine);
  file[67] = static_cast<std::uint8_t>(bytesPerLine >> 8);
  return file;
}

TEST(PcxDecode, TheStreamRunsAcrossLinesAndReadsZerosPastTheEnd) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> expected;  // three lines of four pixels
  };
  const Case cases[] = {
      {"no data at all", {}, std::vector<std::uint8_t>(12, 0)},
      {"single values below 192", {1, 2, 191, 4, 5}, {1, 2, 191, 4, 5, 0, 0, 0, 0, 0, 0, 0}},
      {"a run across two line ends", {0xC9, 7, 3}, {7, 7, 7, 7, 7, 7, 7, 7, 7, 3, 0, 0}},
      {"a run of 0 paints nothing", {0xC0, 9, 5}, {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"a value of 192 or more as a run of one",
       {0xC1, 200, 0xC1, 255},
       {200, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"a count as the last byte: its value is 0", {6, 0xC3}, {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"a run longer than the lines", {0xFF, 1}, std::vector<std::uint8_t>(12, 1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodePcx(withHeader(c.data), 4, 3), c.expected) << c.name;
  }
}

TEST(PcxDecode, ALineKeepsOnlyWhatFitsButConsumesItsWholeLength) {
  const std::vector<std::uint8_t> file = withHeader({1, 2, 3, 0xC4, 9, 5, 6});
  RunLengthStream stream(file);
  std::vector<std::uint8_t> buffer(6, 0xEE);
  stream.decodeLine(5, std::span(buffer).subspan(1, 2));
  EXPECT_EQ(buffer, (std::vector<std::uint8_t>{0xEE, 1, 2, 0xEE, 0xEE, 0xEE}));
  stream.decodeLine(3, buffer);
  EXPECT_EQ(buffer, (std::vector<std::uint8_t>{9, 9, 5, 0xEE, 0xEE, 0xEE}))
      << "the run of four went on: two of its pixels were in the first line";
}

TEST(PcxDecode, DamagedFilesAreRefusedOrDecodedWithinTheirBuffers) {
  const std::vector<std::uint8_t> good = readFixture("im_40x30.pcx");
  struct Case {
    const char* name;
    std::size_t offset;  // byte changed (or size kept, for truncation)
    int value;           // -1: truncate to `offset` bytes
    PcxVerdict verdict;
  };
  const Case cases[] = {
      {"as made", 0, 10, PcxVerdict::valid},
      {"manufacturer 11", 0, 11, PcxVerdict::notValid},
      {"manufacturer 0", 0, 0, PcxVerdict::valid},
      {"encoding 0", 2, 0, PcxVerdict::notValid},
      {"encoding 2", 2, 2, PcxVerdict::notValid},
      {"two planes", 65, 2, PcxVerdict::manyPlanes},
      {"three planes", 65, 3, PcxVerdict::manyPlanes},
      {"no line length", 66, 0, PcxVerdict::notValid},
      {"empty", 0, -1, PcxVerdict::notValid},
      {"header only", 128, -1, PcxVerdict::notValid},
      {"one byte short of header and palette", 895, -1, PcxVerdict::notValid},
      {"header and palette exactly", 896, -1, PcxVerdict::valid},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> file = good;
    if (c.value < 0) {
      file.resize(c.offset);
    } else {
      file[c.offset] = static_cast<std::uint8_t>(c.value);
      if (c.offset == 66) file[67] = 0;
    }
    EXPECT_EQ(checkPcx(file), c.verdict) << c.name;
  }
}

// The stream as the format describes it, one byte at a time: the oracle for
// the decoder's faster way.
std::vector<std::uint8_t> referenceDecoding(const std::vector<std::uint8_t>& file,
                                            std::size_t pixels) {
  std::vector<std::uint8_t> out;
  std::size_t pos = pcxHeaderBytes;
  auto next = [&]() -> std::uint8_t { return pos < file.size() ? file[pos++] : 0; };
  while (out.size() < pixels) {
    std::uint8_t b = next();
    if (b < 192) {
      out.push_back(b);
    } else {
      std::uint8_t v = next();
      for (int n = 0; n < b - 192; ++n) out.push_back(v);
    }
  }
  out.resize(pixels);
  return out;
}

TEST(PcxDecode, RandomBytesDecodeAsTheByteByByteStreamAndStayInTheKeptLine) {
  std::mt19937 random(20240501);
  for (int round = 0; round < 400; ++round) {
    std::vector<std::uint8_t> file(random() % 1500);
    // Mostly codes of 192 and more in some rounds, mostly single values in others.
    const unsigned runShare = random() % 4;
    for (std::uint8_t& b : file) {
      b = static_cast<std::uint8_t>(random() % 4 < runShare ? 192 + random() % 64 : random() % 192);
    }
    const std::size_t length = 1 + random() % (round % 2 ? 8 : 400);
    const std::size_t kept = random() % (length + 40), lines = 1 + random() % 30;
    const std::vector<std::uint8_t> expected = referenceDecoding(file, length * lines);
    RunLengthStream stream(file);
    std::vector<std::uint8_t> buffer(kept + 16);
    for (std::size_t line = 0; line < lines; ++line) {
      std::fill(buffer.begin(), buffer.end(), 0xA5);
      stream.decodeLine(length, std::span(buffer).first(kept));
      const std::size_t shown = std::min(kept, length);
      ASSERT_TRUE(
          std::equal(buffer.begin(), buffer.begin() + shown, expected.begin() + line * length))
          << "round " << round << " line " << line;
      ASSERT_TRUE(
          std::all_of(buffer.begin() + shown, buffer.end(), [](int b) { return b == 0xA5; }))
          << "round " << round << " line " << line << ": written past the kept pixels";
    }
    checkPcx(file);
    pcxPalette(file);
  }
}

// A file that gives its bytes only through reads at an offset, as an open
// file does; given a size, one that was cut after it was opened: it says it
// is that long but holds only the bytes.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(const std::vector<std::uint8_t>& bytes)
      : MemorySource(bytes, bytes.size()) {}
  MemorySource(const std::vector<std::uint8_t>& bytes, std::uint64_t size)
      : bytes_(bytes), size_(size) {}
  std::uint64_t size() const override { return size_; }
  std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> into) const override {
    if (offset >= bytes_.size()) return 0;
    const std::size_t n = std::min<std::size_t>(into.size(), bytes_.size() - offset);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), n, into.begin());
    return n;
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::uint64_t size_;
};

// A file read in pieces is decoded window by window: a code whose count is
// the last byte of a window and whose value is the first of the next one
// decodes as it does from the whole file in memory.
TEST(PcxDecode, AFileReadInPiecesDecodesAsItsBytesAcrossTheEndsOfItsWindows) {
  constexpr std::size_t w = streamWindowBytes, length = 1000;
  struct Case {
    const char* name;
    std::vector<std::size_t> runsAt;  // data offsets of two-byte codes
  };
  // With single values before them, the first window ends on data byte
  // w - 1; the second, after one byte kept, on w - 1 + w - 1.
  const Case cases[] = {
      {"single values only", {}},
      {"a run whose count ends the first window", {w - 1}},
      {"runs whose counts end both windows", {w - 1, 2 * w - 2}},
      {"a run ending just before the window's end", {w - 3}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> data(2 * w + 5000);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 % 191);
    for (std::size_t at : c.runsAt) {
      data[at] = 0xC5;
      data[at + 1] = 200;
    }
    const std::vector<std::uint8_t> file = withHeader(data, static_cast<int>(length));
    const std::size_t lines = data.size() / length;
    const std::vector<std::uint8_t> expected = referenceDecoding(file, length * lines);

    const MemorySource source(file);
    RunLengthStream stream(source);
    std::vector<std::uint8_t> line(length);
    for (std::size_t i = 0; i < lines; ++i) {
      stream.decodeLine(length, line);
      ASSERT_TRUE(std::equal(line.begin(), line.end(), expected.begin() + i * length))
          << c.name << ": line " << i;
    }
  }
}

// A file that ends before the length it had when it was opened: its bytes,
// then zeros to the end of the picture, as for any file that ends early; it
// is never read again from its start.
TEST(PcxDecode, AFileCutAfterItWasOpenedDecodesItsBytesThenZeros) {
  constexpr std::size_t length = 1000, lines = 8;
  std::vector<std::uint8_t> data(2500);
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<std::uint8_t>(i * 7 % 191 + 1);
  const std::vector<std::uint8_t> file = withHeader(data, static_cast<int>(length));
  const std::vector<std::uint8_t> expected = referenceDecoding(file, length * lines);
  const MemorySource source(file, file.size() + 5000);
  RunLengthStream stream(source);
  std::vector<std::uint8_t> line(length);
  for (std::size_t i = 0; i < lines; ++i) {
    stream.decodeLine(length, line);
    ASSERT_TRUE(std::equal(line.begin(), line.end(), expected.begin() + i * length))
        << "line " << i;
  }
}

// The palette of a file read in pieces is the one its bytes in memory hold,
// at every length around the palette's own.
TEST(PcxDecode, ThePaletteOfAFileReadInPiecesIsItsLast768Bytes) {
  for (const std::size_t size : {0u, 767u, 768u, 769u, 2000u}) {
    std::vector<std::uint8_t> file(size);
    for (std::size_t i = 0; i < size; ++i) file[i] = static_cast<std::uint8_t>(i * 5 + 3);
    const Palette whole = pcxPalette(file);
    const Palette pieces = pcxPalette(MemorySource(file));
    for (std::size_t k = 0; k < whole.size(); ++k) {
      ASSERT_EQ(pieces[k].red, whole[k].red) << size << " bytes, entry " << k;
      ASSERT_EQ(pieces[k].green, whole[k].green) << size << " bytes, entry " << k;
      ASSERT_EQ(pieces[k].blue, whole[k].blue) << size << " bytes, entry " << k;
    }
    if (size >= pcxPaletteBytes) {
      EXPECT_EQ(whole[255].blue, sixBitComponent(file[size - 1])) << size << " bytes";
    }
  }
}

TEST(PcxDecode, TheNearestColourHasTheLeastSquaredDistanceAndTheLowerIndexOnATie) {
  Palette current;
  current.fill({63, 63, 63});
  current[0] = {0, 0, 0};
  current[3] = {10, 10, 10};
  current[7] = {10, 10, 10};
  current[8] = {20, 0, 0};
  current[9] = {22, 0, 0};
  current[12] = {0, 30, 0};
  struct Case {
    const char* name;
    formats::PaletteEntry colour;
    int expected;
  };
  const Case cases[] = {
      {"an exact colour twice: the first", {10, 10, 10}, 3},
      {"halfway between 8 and 9", {21, 0, 0}, 8},
      {"nearer 9", {23, 0, 0}, 9},
      {"black", {0, 0, 0}, 0},
      {"white: entry 1 is the first of the whites", {63, 63, 63}, 1},
      {"green beats the sum of the others", {0, 25, 4}, 12},
      {"near black rather than grey", {4, 4, 4}, 0},
      {"near grey rather than black", {6, 6, 6}, 3},
  };
  Palette picture{};
  for (std::size_t i = 0; i < std::size(cases); ++i) picture[i] = cases[i].colour;
  const ColourMap map = nearestColourMap(picture, current);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(map[i], cases[i].expected) << cases[i].name;
  }
}

}  // namespace
