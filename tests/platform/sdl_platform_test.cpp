// Tests of the SDL backend's pure pieces (window mapping, key table, keyboard
// buffer, key repeat, command tail, clock) and of the indexed PNG encoder,
// which the tests decode again with libpng.
#include "platform/sdl/sdl_platform.h"

#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/png_writer.h"

namespace platform {
namespace {

// ---------------------------------------------------------------------------
// Viewport

TEST(Viewport, FitsTheLargestCentred4By3Rectangle) {
  struct Case {
    int areaWidth, areaHeight;
    Viewport expected;
  };
  const Case cases[] = {
      {960, 720, {0, 0, 960, 720}},
      {1280, 1024, {0, 32, 1280, 960}},
      {1920, 1080, {240, 0, 1440, 1080}},
      {961, 720, {0, 0, 960, 720}},    // one spare column: left stays 0
      {1000, 700, {34, 0, 932, 699}},  // 700 is not a multiple of 3
      {2, 2, {-1, -1, 4, 3}},          // never smaller than 4 x 3
  };
  for (const Case& c : cases) {
    Viewport v = Viewport::fit(c.areaWidth, c.areaHeight);
    SCOPED_TRACE(testing::Message() << c.areaWidth << " x " << c.areaHeight);
    EXPECT_EQ(v.left, c.expected.left);
    EXPECT_EQ(v.top, c.expected.top);
    EXPECT_EQ(v.width, c.expected.width);
    EXPECT_EQ(v.height, c.expected.height);
    EXPECT_EQ(v.width * 3, v.height * 4);
  }
}

TEST(Viewport, MapsWindowPointsToDriverCells) {
  // fit(1280, 1024): 1280 x 960 at top 32, two window pixels per half pixel
  // across and 4.8 window pixels per pixel down.
  const Viewport v = Viewport::fit(1280, 1024);
  struct Case {
    int window;
    int cell;
  };
  const Case across[] = {{-1, -1}, {0, 0}, {1, 0}, {2, 1}, {1279, 639}, {1280, 640}, {2000, 1000}};
  for (const Case& c : across) EXPECT_EQ(v.halfXAt(c.window), c.cell) << "x " << c.window;
  const Case down[] = {{0, -7}, {31, -1}, {32, 0}, {36, 0}, {37, 1}, {991, 199}, {992, 200}};
  for (const Case& c : down) EXPECT_EQ(v.yAt(c.window), c.cell) << "y " << c.window;
}

// Checks every cell of one viewport: the window point given for a cell maps
// back to that very cell wherever the rectangle has a window pixel per cell,
// and otherwise lies on the window pixel that holds the cell's centre.
void checkRoundTrip(const Viewport& v) {
  for (int h = 0; h < driverCellsX; ++h) {
    int wx = v.windowXFor(h);
    ASSERT_GE(wx, v.left) << "half x " << h;
    ASSERT_LT(wx, v.left + v.width) << "half x " << h;
    if (v.width >= driverCellsX) {
      ASSERT_EQ(v.halfXAt(wx), h) << "half x " << h;
    } else {
      double centre = v.left + (h + 0.5) * v.width / driverCellsX;
      ASSERT_EQ(wx, static_cast<int>(std::floor(centre))) << "half x " << h;
    }
  }
  for (int y = 0; y < driverCellsY; ++y) {
    int wy = v.windowYFor(y);
    ASSERT_GE(wy, v.top) << "y " << y;
    ASSERT_LT(wy, v.top + v.height) << "y " << y;
    if (v.height >= driverCellsY) {
      ASSERT_EQ(v.yAt(wy), y) << "y " << y;
    } else {
      double centre = v.top + (y + 0.5) * v.height / driverCellsY;
      ASSERT_EQ(wy, static_cast<int>(std::floor(centre))) << "y " << y;
    }
  }
  // The forward mapping agrees with the plain arithmetic on every pixel.
  for (int wx = v.left - 3; wx < v.left + v.width + 3; ++wx) {
    int expected = static_cast<int>(std::floor((wx - v.left) * 640.0 / v.width));
    ASSERT_EQ(v.halfXAt(wx), expected) << "x " << wx;
  }
  for (int wy = v.top - 3; wy < v.top + v.height + 3; ++wy) {
    int expected = static_cast<int>(std::floor((wy - v.top) * 200.0 / v.height));
    ASSERT_EQ(v.yAt(wy), expected) << "y " << wy;
  }
}

TEST(Viewport, WindowPointsForCellsMapBackExactly) {
  struct Case {
    int areaWidth, areaHeight;
  };
  // Sizes where cells and pixels line up and where they do not, wider and
  // narrower than 640, taller and shorter than 200.
  const Case cases[] = {{960, 720}, {1280, 1024}, {1000, 700}, {641, 481}, {643, 999},
                        {700, 525}, {1919, 1200}, {320, 240},  {500, 150}, {4, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.areaWidth << " x " << c.areaHeight);
    checkRoundTrip(Viewport::fit(c.areaWidth, c.areaHeight));
  }
  // The first cells of the 1280 x 960 rectangle at top 32.
  const Viewport v = Viewport::fit(1280, 1024);
  EXPECT_EQ(v.windowXFor(0), 1);
  EXPECT_EQ(v.windowXFor(639), 1279);
  EXPECT_EQ(v.windowYFor(0), 34);
  EXPECT_EQ(v.windowYFor(199), 32 + 957);
}

TEST(Viewport, ScalesToOutputPixels) {
  struct Case {
    Viewport window;
    int fromWidth, fromHeight, toWidth, toHeight;
    Viewport expected;
  };
  const Case cases[] = {
      {{0, 0, 960, 720}, 960, 720, 1920, 1440, {0, 0, 1920, 1440}},
      {{34, 0, 932, 699}, 1000, 700, 2000, 1400, {68, 0, 1864, 1398}},
      // 1.5 output pixels per window pixel: each edge rounds, halves up.
      {{34, 0, 932, 699}, 1000, 700, 1500, 1050, {51, 0, 1398, 1049}},
      {{0, 32, 1280, 960}, 1280, 1024, 1280, 1024, {0, 32, 1280, 960}},
      // Edges round, not the size: 1.5..6 becomes 2..6, four wide, not five.
      {{1, 1, 3, 3}, 10, 10, 15, 15, {2, 2, 4, 4}},
  };
  for (const Case& c : cases) {
    Viewport v = c.window.scaledTo(c.fromWidth, c.fromHeight, c.toWidth, c.toHeight);
    SCOPED_TRACE(testing::Message() << c.toWidth << " x " << c.toHeight);
    EXPECT_EQ(v.left, c.expected.left);
    EXPECT_EQ(v.top, c.expected.top);
    EXPECT_EQ(v.width, c.expected.width);
    EXPECT_EQ(v.height, c.expected.height);
  }
}

TEST(IntegerScale, SmallestWholeFactorsCoveringTheDestination) {
  struct Case {
    int width, height, maxSide;
    int x, y;
  };
  const Case cases[] = {
      {960, 720, 0, 3, 4},       {1280, 960, 0, 4, 5}, {320, 200, 0, 1, 1},
      {321, 201, 0, 2, 2},       {4, 3, 0, 1, 1},      {3840, 2880, 16384, 12, 15},
      {3840, 2880, 2048, 6, 10},  // held within the largest texture
      {640, 480, 100, 1, 1},
  };
  for (const Case& c : cases) {
    IntegerScale s = integerScaleFor(c.width, c.height, c.maxSide);
    EXPECT_EQ(s.x, c.x) << c.width << " x " << c.height << " max " << c.maxSide;
    EXPECT_EQ(s.y, c.y) << c.width << " x " << c.height << " max " << c.maxSide;
  }
}

// ---------------------------------------------------------------------------
// Keys

TEST(KeyTable, TranslatesKeysWithModifiers) {
  struct Case {
    const char* name;
    SDL_Keycode key;
    std::uint16_t modifiers;
    KeyAction action;
    int character, scan;
  };
  using A = KeyAction;
  const Case cases[] = {
      {"Enter", SDLK_RETURN, KMOD_NONE, A::keystroke, 13, 0},
      {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, A::keystroke, 13, 0},
      {"Alt+Enter", SDLK_RETURN, KMOD_LALT, A::toggleFullScreen, 0, 0},
      {"Alt+keypad Enter", SDLK_KP_ENTER, KMOD_RALT, A::toggleFullScreen, 0, 0},
      {"Esc", SDLK_ESCAPE, KMOD_NONE, A::keystroke, 27, 0},
      {"Backspace", SDLK_BACKSPACE, KMOD_NONE, A::keystroke, 8, 0},
      {"Tab", SDLK_TAB, KMOD_NONE, A::keystroke, 9, 0},
      {"Ctrl+A", SDLK_a, KMOD_LCTRL, A::keystroke, 1, 0},
      {"Ctrl+B", SDLK_b, KMOD_RCTRL, A::keystroke, 2, 0},
      {"Ctrl+Shift+Z", SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, A::keystroke, 26, 0},
      {"Ctrl+Alt+A types text", SDLK_a, KMOD_LCTRL | KMOD_LALT, A::none, 0, 0},
      {"Ctrl+1 is nothing", SDLK_1, KMOD_LCTRL, A::none, 0, 0},
      {"a types text", SDLK_a, KMOD_NONE, A::none, 0, 0},
      {"Shift+a types text", SDLK_a, KMOD_LSHIFT, A::none, 0, 0},
      {"space types text", SDLK_SPACE, KMOD_NONE, A::none, 0, 0},
      {"minus types text", SDLK_MINUS, KMOD_NONE, A::none, 0, 0},
      {"Up", SDLK_UP, KMOD_NONE, A::keystroke, 0, 72},
      {"Down", SDLK_DOWN, KMOD_NONE, A::keystroke, 0, 80},
      {"Left", SDLK_LEFT, KMOD_NONE, A::keystroke, 0, 75},
      {"Right", SDLK_RIGHT, KMOD_NONE, A::keystroke, 0, 77},
      {"Shift+Right", SDLK_RIGHT, KMOD_LSHIFT, A::keystroke, 0, 77},
      {"Home", SDLK_HOME, KMOD_NONE, A::keystroke, 0, 71},
      {"End", SDLK_END, KMOD_NONE, A::keystroke, 0, 79},
      {"PageUp", SDLK_PAGEUP, KMOD_NONE, A::keystroke, 0, 73},
      {"PageDown", SDLK_PAGEDOWN, KMOD_NONE, A::keystroke, 0, 81},
      {"Insert", SDLK_INSERT, KMOD_NONE, A::keystroke, 0, 82},
      {"Delete", SDLK_DELETE, KMOD_NONE, A::keystroke, 0, 83},
      {"F1", SDLK_F1, KMOD_NONE, A::keystroke, 0, 59},
      {"F5", SDLK_F5, KMOD_NONE, A::keystroke, 0, 63},
      {"F10", SDLK_F10, KMOD_NONE, A::keystroke, 0, 68},
      {"F11", SDLK_F11, KMOD_NONE, A::keystroke, 0, 133},
      {"F12", SDLK_F12, KMOD_NONE, A::screenshot, 0, 0},
      // The keypad's digits give the extended key unless text follows.
      {"keypad 8", SDLK_KP_8, KMOD_NONE, A::keypad, 0, 72},
      {"keypad 8 with NumLock", SDLK_KP_8, KMOD_NUM, A::keypad, 0, 72},
      {"keypad 2", SDLK_KP_2, KMOD_NONE, A::keypad, 0, 80},
      {"keypad 4", SDLK_KP_4, KMOD_NONE, A::keypad, 0, 75},
      {"keypad 6", SDLK_KP_6, KMOD_NONE, A::keypad, 0, 77},
      {"keypad 7", SDLK_KP_7, KMOD_NONE, A::keypad, 0, 71},
      {"keypad 1", SDLK_KP_1, KMOD_NONE, A::keypad, 0, 79},
      {"keypad 9", SDLK_KP_9, KMOD_NONE, A::keypad, 0, 73},
      {"keypad 3", SDLK_KP_3, KMOD_NONE, A::keypad, 0, 81},
      {"keypad 0", SDLK_KP_0, KMOD_NONE, A::keypad, 0, 82},
      {"keypad point", SDLK_KP_PERIOD, KMOD_NONE, A::keypad, 0, 83},
      {"keypad 5", SDLK_KP_5, KMOD_NONE, A::none, 0, 0},
      {"keypad plus types text", SDLK_KP_PLUS, KMOD_NUM, A::none, 0, 0},
      {"left Shift", SDLK_LSHIFT, KMOD_LSHIFT, A::none, 0, 0},
  };
  for (const Case& c : cases) {
    KeyMeaning m = meaningOfKey(c.key, c.modifiers);
    EXPECT_EQ(m.action, c.action) << c.name;
    if (c.action == A::keystroke || c.action == A::keypad) {
      EXPECT_EQ(m.keystroke.character, c.character) << c.name;
      EXPECT_EQ(m.keystroke.scan, c.scan) << c.name;
    }
  }
}

TEST(KeyBuffer, HoldsFifteenKeystrokesFirstInFirstOut) {
  KeyBuffer buffer;
  for (int i = 1; i <= 20; ++i) {
    EXPECT_EQ(buffer.push({i, 0}), i <= KeyBuffer::capacity) << "keystroke " << i;
  }
  EXPECT_EQ(buffer.size(), 15);
  // Take five, add five more: the ring wraps and keeps the order.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(buffer.pop()->character, i);
  for (int i = 21; i <= 26; ++i) EXPECT_EQ(buffer.push({i, 0}), i <= 25) << "keystroke " << i;
  std::vector<int> rest;
  while (std::optional<Keystroke> k = buffer.pop()) rest.push_back(k->character);
  std::vector<int> expected = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 21, 22, 23, 24, 25};
  EXPECT_EQ(rest, expected);
  EXPECT_FALSE(buffer.pop().has_value());

  buffer.push({0, 72});
  buffer.push({'a', 0});
  buffer.clear();
  EXPECT_EQ(buffer.size(), 0);
  EXPECT_FALSE(buffer.pop().has_value());
  EXPECT_TRUE(buffer.push({'b', 0}));
  EXPECT_EQ(buffer.pop()->character, 'b');
}

// ---------------------------------------------------------------------------
// Typematic

TEST(Typematic, RepeatsAfterTheDelayAtTheRate) {
  enum class Op { press, pressTextKey, attach, release, rate, due };
  struct Step {
    Op op;
    std::uint64_t timeMs;  // press time or query time
    int value;             // scancode, or expected repeats for due
    int delay = 0, perSecond = 0;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"250 ms then 30 a second",
       {{Op::press, 1000, 7},
        {Op::due, 1000, 0},
        {Op::due, 1249, 0},
        {Op::due, 1250, 1},
        {Op::due, 1282, 0},
        {Op::due, 1283, 1},  // 1000 / 30 = 33.3 ms later
        {Op::due, 1316, 1},
        {Op::due, 2250, 28},  // 31 in the first 1001 ms after the delay
        {Op::release, 2251, 7},
        {Op::due, 5000, 0}}},
      {"release of another key keeps the repeat",
       {{Op::press, 0, 7}, {Op::release, 10, 8}, {Op::due, 300, 2}}},
      {"a new key takes over and starts its own delay",
       {{Op::press, 0, 7},
        {Op::press, 200, 8},
        {Op::due, 300, 0},
        {Op::due, 450, 1},
        {Op::release, 451, 7},
        {Op::due, 484, 1}}},
      {"a text key repeats once its keystroke is attached",
       {{Op::pressTextKey, 0, 7}, {Op::due, 100, 0}, {Op::attach, 100, 0}, {Op::due, 300, 2}}},
      {"slower rate and longer delay",
       {{Op::rate, 0, 0, 500, 10},
        {Op::press, 0, 7},
        {Op::due, 499, 0},
        {Op::due, 500, 1},
        {Op::due, 599, 0},
        {Op::due, 600, 1},
        {Op::due, 1500, 9}}},
      {"rate 0 never repeats", {{Op::rate, 0, 0, 250, 0}, {Op::press, 0, 7}, {Op::due, 10000, 0}}},
      {"setting the rate forgets the held key",
       {{Op::press, 0, 7}, {Op::rate, 100, 0, 250, 30}, {Op::due, 1000, 0}}},
  };
  for (const Case& c : cases) {
    Typematic t;
    t.setRate(250, 30);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      switch (s.op) {
        case Op::press:
          t.press(s.value, Keystroke{0, 72}, s.timeMs);
          break;
        case Op::pressTextKey:
          t.press(s.value, std::nullopt, s.timeMs);
          break;
        case Op::attach:
          t.attach({'a', 0});
          break;
        case Op::release:
          t.release(s.value);
          break;
        case Op::rate:
          t.setRate(s.delay, s.perSecond);
          break;
        case Op::due:
          EXPECT_EQ(t.due(s.timeMs), s.value) << c.name << ", step " << i;
          break;
      }
    }
  }
}

TEST(Typematic, ThirtyRepeatsInEachSecondWhenPolledEveryMillisecond) {
  Typematic t;
  t.setRate(250, 30);
  t.press(7, Keystroke{'x', 0}, 0);
  int total = 0;
  std::vector<int> perSecond;
  for (std::uint64_t ms = 0; ms < 250 + 3000; ++ms) {
    total += t.due(ms);
    if ((ms + 1 - 250) % 1000 == 0 && ms >= 250) {
      perSecond.push_back(total);
      total = 0;
    }
  }
  EXPECT_EQ(perSecond, (std::vector<int>{30, 30, 30}));
  ASSERT_TRUE(t.held().has_value());
  EXPECT_EQ(t.held()->character, 'x');
}

// ---------------------------------------------------------------------------
// Command tail and clock

TEST(CommandTail, JoinsUpperCasesAndTrimsTheFront) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  const Case cases[] = {
      {{"zorbit"}, ""},
      {{"zorbit", "hero.spr"}, "HERO.SPR"},
      {{"zorbit", "  hero.spr", "b"}, "HERO.SPR B"},
      {{"zorbit", "", "abc"}, "ABC"},
      {{"zorbit", "a b", "c "}, "A B C "},
      {{"zorbit", " "}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> copies = c.args;
    std::vector<char*> argv;
    for (std::string& s : copies) argv.push_back(s.data());
    EXPECT_EQ(SdlPlatform::tailFromArgs(static_cast<int>(argv.size()), argv.data()), c.expected)
        << testing::PrintToString(c.args);
  }
}

TEST(Clock, CountsSecondsSinceMidnightFinerThanATick) {
  SdlPlatform machine("");
  float first = machine.clock();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  float second = machine.clock();
  ASSERT_GE(first, 0.0f);
  ASSERT_LT(second, 86400.0f);
  if (second < first) GTEST_SKIP() << "midnight passed during the test";
  // A clock counting whole seconds or BIOS ticks (1/18 s) would fail here.
  EXPECT_NEAR(second - first, 0.030f, 0.025f);
  EXPECT_GT(second - first, 0.0f);
}

// ---------------------------------------------------------------------------
// PNG

TEST(Widen6, MapsSixBitsOntoTheFullRange) {
  struct Case {
    int in;
    int out;
  };
  const Case cases[] = {{0, 0},    {1, 4},    {11, 45}, {31, 125},  {32, 130}, {50, 202},
                        {62, 251}, {63, 255}, {64, 0},  {127, 255}, {-1, 255}};
  for (const Case& c : cases) {
    Rgb8 w = widen6(c.in, c.in, c.in);
    EXPECT_EQ(w.r, c.out) << c.in;
    EXPECT_EQ(w.g, c.out) << c.in;
    EXPECT_EQ(w.b, c.out) << c.in;
  }
  // Every value lands on the nearest 8-bit level (63 is odd, so there are no
  // ties to settle).
  for (int v = 0; v < 64; ++v) {
    EXPECT_EQ(widen6(v, 0, 0).r, std::lround(v * 255.0 / 63.0)) << v;
  }
  Rgb8 mixed = widen6(63, 0, 32);
  EXPECT_EQ(mixed.r, 255);
  EXPECT_EQ(mixed.g, 0);
  EXPECT_EQ(mixed.b, 130);
}

struct DecodedPng {
  bool ok = false;
  int width = 0, height = 0, bitDepth = 0, colourType = 0;
  std::vector<Rgb8> palette;
  std::vector<int> alphas;
  std::vector<std::uint8_t> pixels;
};

struct ReadCursor {
  const std::vector<std::uint8_t>* data;
  std::size_t at;
};

void readFromVector(png_structp png, png_bytep out, png_size_t length) {
  auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
  if (cursor->at + length > cursor->data->size()) png_error(png, "read past the end");
  std::memcpy(out, cursor->data->data() + cursor->at, length);
  cursor->at += length;
}

// Decodes with libpng's low-level reader, without any transformation, so the
// pixels are the stored indices.
DecodedPng decode(const std::vector<std::uint8_t>& file) {
  DecodedPng result;
  if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) return result;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  ReadCursor cursor{&file, 0};
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    result.ok = false;
    return result;
  }
  png_set_read_fn(png, &cursor, readFromVector);
  png_read_info(png, info);
  result.width = static_cast<int>(png_get_image_width(png, info));
  result.height = static_cast<int>(png_get_image_height(png, info));
  result.bitDepth = png_get_bit_depth(png, info);
  result.colourType = png_get_color_type(png, info);
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count) != 0) {
    for (int i = 0; i < count; ++i)
      result.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
  }
  png_bytep alpha = nullptr;
  int alphaCount = 0;
  if (png_get_tRNS(png, info, &alpha, &alphaCount, nullptr) != 0) {
    for (int i = 0; i < alphaCount; ++i) result.alphas.push_back(alpha[i]);
  }
  result.pixels.resize(png_get_rowbytes(png, info) * result.height);
  rows.resize(result.height);
  for (int y = 0; y < result.height; ++y) {
    rows[y] = result.pixels.data() + y * png_get_rowbytes(png, info);
  }
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  result.ok = true;
  return result;
}

TEST(IndexedPng, DecodesToTheSameIndicesAndPalette) {
  struct Case {
    int width, height;
    std::optional<int> transparent;
  };
  const Case cases[] = {{1, 1, std::nullopt}, {7, 3, 0},     {320, 200, std::nullopt},
                        {320, 200, 5},        {13, 17, 255}, {256, 1, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << " x " << c.height << " transparent " << c.transparent.value_or(-1));
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width) * c.height);
    std::uint32_t seed = static_cast<std::uint32_t>(c.width * 7919 + c.height);
    for (std::uint8_t& p : pixels) {
      seed = seed * 1664525u + 1013904223u;
      p = static_cast<std::uint8_t>(seed >> 24);
    }
    if (c.width == 256) {
      for (int i = 0; i < 256; ++i) pixels[i] = static_cast<std::uint8_t>(i);
    }
    std::array<Rgb8, 256> palette;
    for (int i = 0; i < 256; ++i) palette[i] = widen6(i, 63 - (i & 63), i * 5);

    DecodedPng d =
        decode(encodeIndexedPng(pixels.data(), c.width, c.height, palette, c.transparent));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    EXPECT_EQ(d.bitDepth, 8);
    EXPECT_EQ(d.colourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(d.pixels, pixels);
    ASSERT_EQ(d.palette.size(), 256u);
    for (int i = 0; i < 256; ++i) {
      EXPECT_EQ(d.palette[i].r, palette[i].r) << "entry " << i;
      EXPECT_EQ(d.palette[i].g, palette[i].g) << "entry " << i;
      EXPECT_EQ(d.palette[i].b, palette[i].b) << "entry " << i;
    }
    if (!c.transparent) {
      EXPECT_TRUE(d.alphas.empty());
    } else {
      ASSERT_EQ(static_cast<int>(d.alphas.size()), *c.transparent + 1);
      for (int i = 0; i <= *c.transparent; ++i) {
        EXPECT_EQ(d.alphas[i], i == *c.transparent ? 0 : 255) << "entry " << i;
      }
    }
  }
}

TEST(IndexedPng, RefusesWhatCannotBeEncoded) {
  std::array<Rgb8, 256> palette{};
  std::vector<std::uint8_t> pixels(16, 1);
  struct Case {
    const char* name;
    const std::uint8_t* data;
    int width, height;
    std::optional<int> transparent;
  };
  const Case cases[] = {
      {"no pixels", nullptr, 4, 4, std::nullopt},
      {"zero width", pixels.data(), 0, 4, std::nullopt},
      {"negative height", pixels.data(), 4, -1, std::nullopt},
      {"too wide", pixels.data(), 70000, 1, std::nullopt},
      {"transparent 256", pixels.data(), 4, 4, 256},
      {"transparent -1", pixels.data(), 4, 4, -1},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(encodeIndexedPng(c.data, c.width, c.height, palette, c.transparent).empty())
        << c.name;
  }
  EXPECT_FALSE(encodeIndexedPng(pixels.data(), 4, 4, palette, 0).empty());
}

}  // namespace
}  // namespace platform

namespace {

using platform::scaleSharp;
using platform::ScaleTap;
using platform::sharpScaleTaps;

// The slow way: enlarge by the whole multiple, then average each output
// pixel's share of the enlarged pixels (one axis).
std::vector<double> enlargeThenAverage(const std::vector<double>& in, int outputSize) {
  const int n = static_cast<int>(in.size());
  const int multiple = (outputSize + n - 1) / n;
  const double enlarged = static_cast<double>(n) * multiple;
  std::vector<double> out(outputSize);
  for (int o = 0; o < outputSize; ++o) {
    double from = o * enlarged / outputSize, to = (o + 1) * enlarged / outputSize, sum = 0;
    for (int e = static_cast<int>(from); e < to; ++e) {
      double overlap = std::min<double>(e + 1, to) - std::max<double>(e, from);
      sum += overlap * in[std::min(e / multiple, n - 1)];
    }
    out[o] = sum / (to - from);
  }
  return out;
}

TEST(SharpScale, TapsMatchEnlargingThenAveraging) {
  struct Case {
    int source, output;
  };
  for (Case c : {Case{320, 960},
                 {200, 720},
                 {320, 1000},
                 {200, 699},
                 {320, 1440},
                 {200, 1080},
                 {200, 240}}) {
    std::vector<double> ramp(c.source);
    for (int i = 0; i < c.source; ++i) ramp[i] = (i * 37) % 101;
    std::vector<ScaleTap> taps = sharpScaleTaps(c.source, c.output);
    std::vector<double> expected = enlargeThenAverage(ramp, c.output);
    ASSERT_EQ(taps.size(), std::size_t(c.output));
    for (int o = 0; o < c.output; ++o) {
      const ScaleTap& t = taps[o];
      double next = t.source + 1 < c.source ? ramp[t.source + 1] : ramp[t.source];
      double got = ramp[t.source] + (next - ramp[t.source]) * t.nextWeight / 256.0;
      EXPECT_NEAR(got, expected[o], 0.6) << c.source << "->" << c.output << " at " << o;
    }
  }
  // A whole multiple needs no blending at all: pixels stay sharp.
  for (const ScaleTap& t : sharpScaleTaps(320, 960)) EXPECT_EQ(t.nextWeight, 0);
}

TEST(SharpScale, ScalesEveryRowAndColumnFromItsTaps) {
  const int w = 5, h = 4, ow = 12, oh = 9;
  std::vector<std::uint32_t> in(w * h);
  for (int i = 0; i < w * h; ++i) in[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x0A0B0C);
  std::vector<ScaleTap> cols = sharpScaleTaps(w, ow), rows = sharpScaleTaps(h, oh);
  std::vector<std::uint32_t> out(ow * oh + 3, 0xDEADBEEF), scratch;
  scaleSharp(in.data(), w, h, cols, rows, out.data(), ow, scratch);
  auto channel = [](std::uint32_t v, int shift) { return static_cast<int>((v >> shift) & 0xFF); };
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      for (int shift : {0, 8, 16}) {
        auto at = [&](int sx, int sy) { return channel(in[sy * w + sx], shift); };
        const ScaleTap& c = cols[x];
        const ScaleTap& r = rows[y];
        int c1 = std::min(c.source + 1, w - 1), r1 = std::min(r.source + 1, h - 1);
        double top = at(c.source, r.source) +
                     (at(c1, r.source) - at(c.source, r.source)) * c.nextWeight / 256.0;
        double bottom = at(c.source, r1) + (at(c1, r1) - at(c.source, r1)) * c.nextWeight / 256.0;
        double want = top + (bottom - top) * r.nextWeight / 256.0;
        EXPECT_NEAR(channel(out[y * ow + x], shift), want, 2.0) << x << "," << y;
      }
      EXPECT_EQ(out[y * ow + x] >> 24, 0xFFu);
    }
  EXPECT_EQ(out[ow * oh], 0xDEADBEEF) << "nothing written past the picture";
}

}  // namespace
