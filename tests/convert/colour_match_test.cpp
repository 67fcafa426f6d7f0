#include "convert/colour_match.h"

#include <gtest/gtest.h>

namespace {

using convert::ColourMatcher;
using convert::Palette;
using platform::Rgb8;

// The lowest entry at the least squared distance, the slow obvious way.
int nearestEntry(const ColourMatcher& m, Rgb8 c) {
  int best = 0, bestDistance = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    const Rgb8 e = m.shown(i);
    const int d = (c.r - e.r) * (c.r - e.r) + (c.g - e.g) * (c.g - e.g) + (c.b - e.b) * (c.b - e.b);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

Palette filled(formats::PaletteEntry e) {
  Palette p;
  p.fill(e);
  return p;
}

// Every colour, asked twice (the second time from the matcher's cache), goes
// to the entry the slow search finds, whatever the palette holds at entry 0.
TEST(ColourMatch, EveryColourGoesToTheNearestEntryAskedOnceOrAgain) {
  struct Case {
    const char* name;
    Palette palette;
  };
  Palette blackAt9 = filled({63, 63, 63});
  blackAt9[9] = {0, 0, 0};
  blackAt9[40] = {0, 0, 0};
  Palette ramp;
  for (int i = 0; i < 256; ++i) {
    ramp[i] = {static_cast<std::int16_t>(63 - i / 4), static_cast<std::int16_t>(i % 64),
               static_cast<std::int16_t>(i / 8)};
  }
  Palette blackFirst = filled({20, 30, 40});
  blackFirst[0] = {0, 0, 0};
  const Case cases[] = {
      {"white everywhere, black at 9 and 40", blackAt9},
      {"a ramp without black", ramp},
      {"black at 0", blackFirst},
  };
  // Pairs that a table keyed by fewer bits would mix up: red 200 and 72
  // differ in their top bit only, and (1, 0, 0) and (0, 128, 0) have one bit
  // each, which a key with green moved one place up would put together.
  const Rgb8 colours[] = {{0, 0, 0},       {255, 255, 255}, {1, 0, 0},    {0, 0, 1},
                          {128, 128, 128}, {255, 0, 0},     {3, 200, 77}, {0, 255, 255},
                          {200, 10, 10},   {72, 10, 10},    {0, 128, 0}};
  for (const Case& c : cases) {
    ColourMatcher m(c.palette);
    for (int round = 0; round < 2; ++round) {
      for (const Rgb8& colour : colours) {
        EXPECT_EQ(m.match(colour), nearestEntry(m, colour))
            << c.name << ": " << int(colour.r) << "," << int(colour.g) << "," << int(colour.b)
            << (round ? ", asked again" : "");
      }
    }
  }
  EXPECT_EQ(ColourMatcher(blackAt9).match({0, 0, 0}), 9) << "the lowest of two equal entries";
}

}  // namespace
