/*
 * Tests the reading, writing and recognition of palettes kept as text in the GIMP, JASC, Lospec
 * hex and paint.net formats. Recognition goes by content alone, and each parser takes raw bytes
 * and returns colours with a fault text that is empty on success. Written text is sent through
 * both the detector and the matching parser, so the three have to agree on each format. The
 * remaining tests feed hand-written text, good and bad, to the parsers.
 */
#include "convert/text_palette.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using convert::PaletteFormat;

// Copies by the string's length, not up to a terminator, so zero bytes inside the text survive.
std::vector<std::uint8_t> bytesOf(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(TextPalette, FormatIsToldByTheBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    PaletteFormat format;
  };
  // The memory image needs its explicit length 7, because a string made from the bare literal
  // would end at the first zero byte. Among rows without a header the digit count decides: six is
  // hex, eight is paint.net, and a mixture is neither. Comments alone are not enough for
  // paint.net, and the headers are case-sensitive.
  const Case cases[] = {
      {"memory image", std::string("\xFD\0\0\0\0\x00\x06", 7), PaletteFormat::zorbit},
      {"GIMP", "GIMP Palette\nName: x\n", PaletteFormat::gimp},
      {"GIMP after a byte-order mark", "\xEF\xBB\xBFGIMP Palette\r\n", PaletteFormat::gimp},
      {"JASC", "JASC-PAL\r\n0100\r\n0\r\n", PaletteFormat::jasc},
      {"Lospec hex", "ff0000\r\n00FF7f\n\n", PaletteFormat::hex},
      {"paint.net", "; paint.net Palette File\r\nFFFF0000\r\n", PaletteFormat::paintNet},
      {"paint.net without comments", "FF102030\n80405060\n", PaletteFormat::paintNet},
      {"hex digits of two lengths", "ff0000\nFF00FF00\n", PaletteFormat::unknown},
      {"a word that is not hex", "ff0000\nfg0000\n", PaletteFormat::unknown},
      {"comments alone", "; nothing\n", PaletteFormat::unknown},
      {"lower-case header", "gimp palette\n", PaletteFormat::unknown},
      {"empty", "", PaletteFormat::unknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(convert::detectPaletteFormat(bytesOf(c.bytes)), c.format) << c.name;
  }
}

TEST(TextPalette, GimpRowsCommentsAndHeaders) {
  // The rows mix runs of spaces, leading blanks and tabs, and a colour name may itself contain
  // spaces. Header, comment and empty lines add no colour.
  const convert::TextPalette p = convert::parseGimpPalette(
      bytesOf("GIMP Palette\r\nName: Sunset sky\r\nColumns: 4\r\n# a comment\r\n\r\n"
              "255   0  10\tRed glow\r\n  1 2 3\r\n\t0 128 255 deep blue sea\r\n"));
  EXPECT_EQ(p.fault, "");
  EXPECT_EQ(p.name, "Sunset sky");
  ASSERT_EQ(p.colours.size(), 3u);
  EXPECT_EQ(p.colours[0].r, 255);
  EXPECT_EQ(p.colours[0].b, 10);
  EXPECT_EQ(p.colours[1].g, 2);
  EXPECT_EQ(p.colours[2].b, 255);
  // A row without a name still adds an empty string, which keeps names and colours at the same
  // index.
  EXPECT_EQ(p.names, (std::vector<std::string>{"Red glow", "", "deep blue sea"}));
}

TEST(TextPalette, HexAndPaintNetRows) {
  const convert::TextPalette hex = convert::parseHexPalette(bytesOf("ff8000\r\n\n0A0b0C\n"));
  EXPECT_EQ(hex.fault, "");
  ASSERT_EQ(hex.colours.size(), 2u);
  // The extra parentheses keep the commas inside the braces from being taken as separators of
  // macro arguments.
  EXPECT_EQ((std::array{hex.colours[0].r, hex.colours[0].g, hex.colours[0].b}),
            (std::array<std::uint8_t, 3>{255, 128, 0}));
  EXPECT_EQ((std::array{hex.colours[1].r, hex.colours[1].g, hex.colours[1].b}),
            (std::array<std::uint8_t, 3>{10, 11, 12}));
  // The first two of the eight digits are alpha and are dropped: 7Fa0b0c0 gives a0, b0, c0. The
  // palette's name comes from a comment line.
  const convert::TextPalette net = convert::parsePaintNetPalette(
      bytesOf("; paint.net Palette File\r\n; Palette Name: Dusk\r\nFF010203\r\n7Fa0b0c0\r\n"));
  EXPECT_EQ(net.fault, "");
  EXPECT_EQ(net.name, "Dusk");
  ASSERT_EQ(net.colours.size(), 2u);
  EXPECT_EQ((std::array{net.colours[0].r, net.colours[0].g, net.colours[0].b}),
            (std::array<std::uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ((std::array{net.colours[1].r, net.colours[1].g, net.colours[1].b}),
            (std::array<std::uint8_t, 3>{0xa0, 0xb0, 0xc0}));
}

// Each writer's text read back by its reader gives the same colours.
TEST(TextPalette, WrittenTextReadsBack) {
  std::vector<platform::Rgb8> colours;
  // 256 colours is the most the parsers accept. The cast wraps the blue value modulo 256, so entry
  // 100 is (100, 155, 188). Red and green never match within an entry, so exchanging them would be
  // noticed.
  for (int i = 0; i < 256; ++i) {
    colours.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                       static_cast<std::uint8_t>(i * 7)});
  }
  const std::vector<std::string> names(256, "a name");
  struct Case {
    const char* name;
    std::string text;
    // All four parsers share this signature, so one loop can serve every format.
    convert::TextPalette (*parse)(std::span<const std::uint8_t>);
    PaletteFormat format;
  };
  const Case cases[] = {
      {"GIMP", convert::gimpPaletteText(colours, "p", names), convert::parseGimpPalette,
       PaletteFormat::gimp},
      {"JASC", convert::jascPaletteText(colours), convert::parseJascPalette, PaletteFormat::jasc},
      {"hex", convert::hexPaletteText(colours), convert::parseHexPalette, PaletteFormat::hex},
      {"paint.net", convert::paintNetPaletteText(colours, "p"), convert::parsePaintNetPalette,
       PaletteFormat::paintNet},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(convert::detectPaletteFormat(bytesOf(c.text)), c.format) << c.name;
    // The byte vector is a temporary that is gone after this statement, so the result must hold
    // its own colours and texts and not point into the input.
    const convert::TextPalette p = c.parse(bytesOf(c.text));
    EXPECT_EQ(p.fault, "") << c.name;
    // An assertion, because the loop below indexes both lists with the same i.
    ASSERT_EQ(p.colours.size(), colours.size()) << c.name;
    for (std::size_t i = 0; i < colours.size(); ++i) {
      EXPECT_TRUE(p.colours[i].r == colours[i].r && p.colours[i].g == colours[i].g &&
                  p.colours[i].b == colours[i].b)
          << c.name << ", colour " << i;
    }
  }
}

TEST(TextPalette, JascRows) {
  // Three lines come before the colours: the header, the version 0100 and the number of rows that
  // follow.
  const convert::TextPalette p =
      convert::parseJascPalette(bytesOf("JASC-PAL\n0100\n2\n10 20 30\n40 50 60\n"));
  EXPECT_EQ(p.fault, "");
  ASSERT_EQ(p.colours.size(), 2u);
  EXPECT_EQ(p.colours[1].r, 40);
  EXPECT_EQ(p.colours[1].b, 60);
}

TEST(TextPalette, FaultsNameWhatIsWrong) {
  // One row more than the limit of 256, so the refusal is tested right at its edge.
  std::string many = "GIMP Palette\n";
  for (int i = 0; i < 257; ++i) many += "1 2 3\n";
  using Parse = convert::TextPalette (*)(std::span<const std::uint8_t>);
  const Parse gimp = convert::parseGimpPalette, jasc = convert::parseJascPalette,
              hex = convert::parseHexPalette, net = convert::parsePaintNetPalette;
  std::string manyHex;
  for (int i = 0; i < 257; ++i) manyHex += "010203\n";
  struct Case {
    const char* name;
    Parse parse;
    std::string text;
    // Searching for part of the message also proves that there is a fault, since an empty text
    // contains none of these parts.
    std::string fault;  // a part of the message
  };
  const Case cases[] = {
      {"GIMP row out of range", gimp, "GIMP Palette\n1 2 3\n1 2 256\n", "line 3"},
      {"GIMP row of two numbers", gimp, "GIMP Palette\n1 2\n", "line 2"},
      {"GIMP without header", gimp, "Name: x\n1 2 3\n", "GIMP Palette"},
      {"GIMP too many colours", gimp, many, "more than 256"},
      {"JASC wrong version", jasc, "JASC-PAL\n0200\n1\n1 2 3\n", "version"},
      {"JASC count not a number", jasc, "JASC-PAL\n0100\nmany\n", "number of colours"},
      {"JASC fewer rows than promised", jasc, "JASC-PAL\n0100\n3\n1 2 3\n4 5 6\n", "holds only 2"},
      {"JASC count over 256", jasc, "JASC-PAL\n0100\n300\n", "more than 256"},
      {"JASC bad row", jasc, "JASC-PAL\n0100\n1\n1 x 3\n", "line 4"},
      {"hex row of five digits", hex, "010203\n01020\n", "line 2 is not a colour (six"},
      {"hex too many colours", hex, manyHex, "more than 256"},
      {"hex empty", hex, "\n\n", "holds no colour"},
      {"paint.net row of six digits", net, "; x\nFF010203\n010203\n",
       "line 3 is not a colour (eight"},
  };
  for (const Case& c : cases) {
    const convert::TextPalette p = c.parse(bytesOf(c.text));
    EXPECT_NE(p.fault.find(c.fault), std::string::npos) << c.name << ": " << p.fault;
  }
}

}  // namespace
