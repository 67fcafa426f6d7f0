#include "convert/text_palette.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using convert::PaletteFormat;

std::vector<std::uint8_t> bytesOf(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(TextPalette, FormatIsToldByTheBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    PaletteFormat format;
  };
  const Case cases[] = {
      {"memory image", std::string("\xFD\0\0\0\0\x00\x06", 7), PaletteFormat::zorbit},
      {"GIMP", "GIMP Palette\nName: x\n", PaletteFormat::gimp},
      {"GIMP after a byte-order mark", "\xEF\xBB\xBFGIMP Palette\r\n", PaletteFormat::gimp},
      {"JASC", "JASC-PAL\r\n0100\r\n0\r\n", PaletteFormat::jasc},
      {"lower-case header", "gimp palette\n", PaletteFormat::unknown},
      {"empty", "", PaletteFormat::unknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(convert::detectPaletteFormat(bytesOf(c.bytes)), c.format) << c.name;
  }
}

TEST(TextPalette, GimpRowsCommentsAndHeaders) {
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
}

TEST(TextPalette, JascRows) {
  const convert::TextPalette p =
      convert::parseJascPalette(bytesOf("JASC-PAL\n0100\n2\n10 20 30\n40 50 60\n"));
  EXPECT_EQ(p.fault, "");
  ASSERT_EQ(p.colours.size(), 2u);
  EXPECT_EQ(p.colours[1].r, 40);
  EXPECT_EQ(p.colours[1].b, 60);
}

TEST(TextPalette, FaultsNameWhatIsWrong) {
  std::string many = "GIMP Palette\n";
  for (int i = 0; i < 257; ++i) many += "1 2 3\n";
  struct Case {
    const char* name;
    bool gimp;
    std::string text;
    std::string fault;  // a part of the message
  };
  const Case cases[] = {
      {"GIMP row out of range", true, "GIMP Palette\n1 2 3\n1 2 256\n", "line 3"},
      {"GIMP row of two numbers", true, "GIMP Palette\n1 2\n", "line 2"},
      {"GIMP without header", true, "Name: x\n1 2 3\n", "GIMP Palette"},
      {"GIMP too many colours", true, many, "more than 256"},
      {"JASC wrong version", false, "JASC-PAL\n0200\n1\n1 2 3\n", "version"},
      {"JASC count not a number", false, "JASC-PAL\n0100\nmany\n", "number of colours"},
      {"JASC fewer rows than promised", false, "JASC-PAL\n0100\n3\n1 2 3\n4 5 6\n", "holds only 2"},
      {"JASC count over 256", false, "JASC-PAL\n0100\n300\n", "more than 256"},
      {"JASC bad row", false, "JASC-PAL\n0100\n1\n1 x 3\n", "line 4"},
  };
  for (const Case& c : cases) {
    const convert::TextPalette p = c.gimp ? convert::parseGimpPalette(bytesOf(c.text))
                                          : convert::parseJascPalette(bytesOf(c.text));
    EXPECT_NE(p.fault.find(c.fault), std::string::npos) << c.name << ": " << p.fault;
  }
}

}  // namespace
