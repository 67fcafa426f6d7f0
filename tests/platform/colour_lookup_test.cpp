/*
 * Checks the two ways to make 32-bit pixels: PixelLookup, through a table of 256 colours, and
 * opaquePixelOf6, from three components of six bits. The first test keeps its own copy of the
 * table to compare with, before and after a colour changes.
 */
#include "platform/colour_lookup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PixelLookup, GivesEachIndexItsColourForAnyCountAndAfterChanges) {
  platform::PixelLookup lookup;
  std::array<std::uint32_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    // The low byte, i * 7 modulo 256, differs for each i, so a wrong index shows as a wrong
    // colour.
    table[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010307);
    lookup.setColour(i, table[i]);
  }
  std::vector<std::uint8_t> in(101);
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<std::uint8_t>(i * 37 + 5);
  for (std::size_t count : {0u, 1u, 2u, 7u, 8u, 9u, 16u, 101u}) {
    // One element more than asked for, as a guard: an overrun changes it, even at count 0.
    std::vector<std::uint32_t> out(count + 1, 0xDEADBEEF);
    lookup.convert(in.data(), out.data(), count);
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(out[i], table[in[i]]) << count << " at " << i;
    EXPECT_EQ(out[count], 0xDEADBEEF) << "nothing written past " << count;
  }
  // A changed colour shows at the next conversion, in either half of a pair.
  lookup.setColour(in[3], 0xFF123456);
  std::vector<std::uint32_t> out(in.size());
  lookup.convert(in.data(), out.data(), in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    EXPECT_EQ(out[i], in[i] == in[3] ? 0xFF123456u : table[in[i]]) << i;
  }
}

TEST(OpaquePixelOf6, WidensEachComponentIntoItsByte) {
  struct Case {
    int r, g, b;
    std::uint32_t pixel;
  };
  // The top bits are repeated below: 32 becomes 32 << 2 | 32 >> 4 = 0x82, and 63 becomes 0xFF.
  // Bits above the sixth are dropped, so 64 + 63 counts as 63.
  const Case cases[] = {{0, 0, 0, 0xFF000000u},
                        {63, 63, 63, 0xFFFFFFFFu},
                        {63, 0, 32, 0xFFFF0082u},
                        {1, 2, 3, 0xFF04080Cu},
                        {64 + 63, 0, 0, 0xFFFF0000u}};
  for (const Case& c : cases) {
    EXPECT_EQ(platform::opaquePixelOf6(c.r, c.g, c.b), c.pixel) << c.r << "," << c.g << "," << c.b;
  }
}

}  // namespace
