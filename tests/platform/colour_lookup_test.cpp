#include "platform/colour_lookup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PixelLookup, GivesEachIndexItsColourForAnyCountAndAfterChanges) {
  platform::PixelLookup lookup;
  std::array<std::uint32_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    table[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010307);
    lookup.setColour(i, table[i]);
  }
  std::vector<std::uint8_t> in(101);
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<std::uint8_t>(i * 37 + 5);
  for (std::size_t count : {0u, 1u, 2u, 7u, 8u, 9u, 16u, 101u}) {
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

}  // namespace
