// The configuration line's reading rules, field by field.
#include "formats/config_file.h"

#include <gtest/gtest.h>

namespace {

TEST(Config, FieldsFollowTheReadingRules) {
  struct Case {
    const char* line;
    std::vector<std::string> fields;
  };
  // Blanks before a field are skipped, but those ending an unquoted one stay, hence "3 " with its
  // space. Text between a closing quote and the next separator is dropped. A comma, CR, LF or CR
  // LF pair each ends a field, so "c,\r\nd" has an empty field between the comma and the line end,
  // while a line end closing the text adds none.
  const Case cases[] = {
      {"\"zorbit 2.0\",\"DEFAULT.PAL\",20,20,14\r\n",
       {"zorbit 2.0", "DEFAULT.PAL", "20", "20", "14"}},
      {"  \"a\" , \"b\" ,  3 ,4", {"a", "b", "3 ", "4"}},
      {"\"a,b\",1", {"a,b", "1"}},
      {"\"open", {"open"}},
      {"x,,y\r\nsecond,line", {"x", "", "y", "second", "line"}},
      {"\"zorbit 2.0\"\r\n\"MY.PAL\"\r\n32\r\n16\r\n9\r\n",
       {"zorbit 2.0", "MY.PAL", "32", "16", "9"}},
      {"a\nb\rc,\r\nd", {"a", "b", "c", "", "d"}},
      {"\"a\" junk\r\nb", {"a", "b"}},
      {"", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(formats::configFields(c.line), c.fields) << c.line;
}

// Recognition rests on the first field alone; after that each field is judged by itself, so one
// bad value leaves its neighbours as configured.
TEST(Config, ARecognisedFileGivesEachBadFieldItsDefault) {
  struct Case {
    const char* line;
    const char* palette;
    int width, height, colour;
  };
  // The rows pin both ends of each range: sizes 3 and 64 are kept while 2 and 65 give 20, and
  // colours 1 and 255 are kept while 0 and 256 give 14. A number must fill its field, so "16x"
  // falls back, though blanks after it, as in "9 ", do no harm.
  const Case cases[] = {
      {"\"zorbit 2.0\",\"MY.PAL\",32,16,200\r\n", "MY.PAL", 32, 16, 200},
      {"\"zorbit 2.0\"\r\n", "DEFAULT.PAL", 20, 20, 14},
      {"\"zorbit 2.0\",\"MY.PAL\",70,2,0", "MY.PAL", 20, 20, 14},
      {"\"zorbit 2.0\",\"MY.PAL\",3,64,255", "MY.PAL", 3, 64, 255},
      {"\"zorbit 2.0\",\"MY.PAL\",-5,65,256", "MY.PAL", 20, 20, 14},
      {"\"zorbit 2.0\",\"MY.PAL\",abc,16x,", "MY.PAL", 20, 20, 14},
      {"\"zorbit 2.0\",\"MY.PAL\",99999999999,12,1", "MY.PAL", 20, 12, 1},
      // Paths are kept as configured: loading refuses them, and says so.
      {"\"zorbit 2.0\",\"..\\X.PAL\",32,16,5", "..\\X.PAL", 32, 16, 5},
      {"\"zorbit 2.0\",\"SUB/X.PAL\",32,16,5", "SUB/X.PAL", 32, 16, 5},
      {"\"zorbit 2.0\",\"C:X.PAL\",32,16,5", "C:X.PAL", 32, 16, 5},
      {"\"zorbit 2.0\",\"*.PAL\",32,16,5", "*.PAL", 32, 16, 5},
      // Names the line could not hold again fall back.
      {"\"zorbit 2.0\",\"\",32,16,5", "DEFAULT.PAL", 32, 16, 5},
      {"\"zorbit 2.0\",\"A\tB.PAL\",32,16,5", "DEFAULT.PAL", 32, 16, 5},
      {"\"zorbit 2.0\",A\"B.PAL,32,16,5", "DEFAULT.PAL", 32, 16, 5},
      // Each field on its own line.
      {"\"zorbit 2.0\"\r\n\"MY.PAL\"\r\n32\r\n16\r\n9\r\n", "MY.PAL", 32, 16, 9},
      {"zorbit 2.0,MY.PAL,8,9,10", "MY.PAL", 8, 9, 10},
      {" \"zorbit 2.0\" , \"MY.PAL\" , 12 , 13 , 9 ", "MY.PAL", 12, 13, 9},
  };
  for (const Case& c : cases) {
    std::optional<formats::Settings> s = formats::parseConfig(c.line);
    // Has to be an ASSERT: the lines below dereference the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(s) << c.line;
    EXPECT_EQ(s->paletteFileName, c.palette) << c.line;
    EXPECT_EQ(s->defaultWidth, c.width) << c.line;
    EXPECT_EQ(s->defaultHeight, c.height) << c.line;
    EXPECT_EQ(s->cursorColour, c.colour) << c.line;
  }
  // The signature is compared exactly, so a capital letter, another version number or a blank
  // inside the quotes is enough to refuse the text.
  for (const char* unrecognised : {"\"Zorbit 2.0\",\"MY.PAL\",3,3,3", "\"zorbit 2.1\"", "",
                                   "\"zorbit 2.0 \",\"MY.PAL\"", "garbage"}) {
    EXPECT_FALSE(formats::parseConfig(unrecognised)) << unrecognised;
  }
}

// Which names can be a palette of the current directory, and which the
// configuration line keeps as the setting.
TEST(Config, PlainAndConfigurableNames) {
  struct Case {
    std::string name;
    bool plain, configurable;
  };
  // Each plain name here is also configurable, but not the reverse. The literals after \x1f and
  // \x7f are split because B is a hex digit and would otherwise join the escape.
  const Case cases[] = {
      {"DEFAULT.PAL", true, true},
      {"MY PALETTE.PAL", true, true},
      {"\xc3\xa9t\xc3\xa9.pal", true, true},  // UTF-8 bytes above 127
      {"...", true, true},
      {std::string(255, 'P'), true, true},
      {std::string(256, 'P'), false, false},
      {"", false, false},
      {".", false, true},
      {"..", false, true},
      {"SUB/X.PAL", false, true},
      {"..\\X.PAL", false, true},
      {"C:X.PAL", false, true},
      {"*.PAL", false, true},
      {"?.PAL", false, true},
      {"A\"B.PAL", false, false},
      {"A\tB.PAL", false, false},
      {"A\x1f"
       "B.PAL",
       false, false},
      {"A\x7f"
       "B.PAL",
       false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formats::plainFileName(c.name), c.plain) << c.name;
    EXPECT_EQ(formats::configurablePaletteName(c.name), c.configurable) << c.name;
  }
}

}  // namespace
