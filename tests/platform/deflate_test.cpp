// The zlib stream compressor: every stream inflates, with zlib itself, to
// the bytes given, and compresses about as well as zlib's default level.
#include "platform/deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {
namespace {

std::vector<std::uint8_t> noise(std::size_t size, std::uint32_t seed) {
  std::vector<std::uint8_t> out(size);
  for (std::uint8_t& b : out) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(seed >> 24);
  }
  return out;
}

// Rows as a PNG of a sheet holds them: a filter byte, then cells of one
// colour framed by grey grid lines every 21 pixels, a few pixels drawn in.
std::vector<std::uint8_t> sheetRows() {
  std::vector<std::uint8_t> out;
  for (int y = 0; y < 200; ++y) {
    out.push_back(0);
    for (int x = 0; x < 320; ++x) {
      std::uint8_t v = x % 21 == 0 || y % 21 == 0 ? 8 : 0;
      if ((x * 7 + y * 3) % 97 == 0) v = static_cast<std::uint8_t>(16 + (x + y) % 200);
      out.push_back(v);
    }
  }
  return out;
}

std::vector<std::uint8_t> inflated(const std::vector<std::uint8_t>& stream, std::size_t size) {
  std::vector<std::uint8_t> out(size + 1);
  uLongf length = static_cast<uLongf>(out.size());
  if (uncompress(out.data(), &length, stream.data(), static_cast<uLong>(stream.size())) != Z_OK) {
    return {0xEE};
  }
  out.resize(length);
  return out;
}

std::size_t zlibSize(const std::vector<std::uint8_t>& data) {
  uLongf length = compressBound(static_cast<uLong>(data.size()));
  std::vector<std::uint8_t> out(length);
  compress2(out.data(), &length, data.data(), static_cast<uLong>(data.size()), 6);
  return length;
}

TEST(Deflate, InflatesToTheBytesAndCompressesAsZlibDoes) {
  struct Case {
    std::string name;
    std::vector<std::uint8_t> data;
    // How large the stream may be against zlib's default level: as large
    // at most where matches count, and smaller where ours reach further
    // back (zlib's stop 262 bytes short of the window); stored bytes cost a
    // little more than zlib's.
    double slack;
  };
  std::vector<std::uint8_t> halves = noise(40000, 7);
  halves.insert(halves.end(), halves.begin(), halves.end());  // 40,000 back: beyond the window
  std::vector<std::uint8_t> window = noise(32768, 9);
  window.insert(window.end(), window.begin(), window.begin() + 3000);  // exactly 32,768 back
  std::vector<std::uint8_t> beyond = noise(32769, 11);
  beyond.insert(beyond.end(), beyond.begin(), beyond.begin() + 3000);  // one byte too far back
  std::vector<std::uint8_t> everyByte;
  for (int k = 0; k < 300; ++k) {
    for (int b = 0; b < 256; ++b)
      everyByte.push_back(static_cast<std::uint8_t>((b * k) ^ (k >> 2)));
  }
  std::vector<std::uint8_t> repeated;
  for (int k = 0; k < 3000; ++k) repeated.insert(repeated.end(), {'a', 'b', 'c'});
  const Case cases[] = {
      {"nothing", {}, 1.0},
      {"one byte", {42}, 1.0},
      {"a short run overlapping itself", repeated, 1.0},
      {"100,000 zeros: longest matches, several blocks", std::vector<std::uint8_t>(100000, 0), 1.0},
      {"70,000 bytes of noise: more than one stored block", noise(70000, 3), 1.001},
      {"noise repeated beyond the window", halves, 1.001},
      {"noise repeated at the window's distance", window, 0.95},
      {"noise repeated one byte beyond the window", beyond, 1.001},
      {"every byte value", everyByte, 1.0},
      {"a sheet's rows", sheetRows(), 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> stream = zlibCompress(c.data.data(), c.data.size());
    ASSERT_GE(stream.size(), 2u);
    EXPECT_EQ(stream[0], 0x78);
    EXPECT_EQ(((stream[0] << 8) | stream[1]) % 31, 0) << "header check bits";
    EXPECT_EQ(inflated(stream, c.data.size()), c.data);
    const std::size_t zlib = zlibSize(c.data);
    EXPECT_LE(static_cast<double>(stream.size()), c.slack * static_cast<double>(zlib) + 8)
        << stream.size() << " bytes, zlib's " << zlib;
  }
}

TEST(Deflate, HuffmanCodesAreCompleteAndWithinTheLimit) {
  auto fibonacci = [](int n) {
    std::vector<std::uint32_t> f = {1, 1};
    while (static_cast<int>(f.size()) < n) f.push_back(f[f.size() - 1] + f[f.size() - 2]);
    return f;
  };
  struct Case {
    std::string name;
    std::vector<std::uint32_t> freq;
    int limit;
    std::vector<std::uint8_t> expected;  // empty: only the rules below
  };
  const Case cases[] = {
      {"the best code", {1, 1, 2, 4}, 15, {3, 3, 2, 1}},
      {"one symbol", {0, 5, 0}, 15, {0, 1, 0}},
      {"unused symbols get no code", {0, 3, 0, 3}, 15, {0, 1, 0, 1}},
      {"30 Fibonacci frequencies, best code 29 bits deep", fibonacci(30), 15, {}},
      {"19 Fibonacci frequencies within 7 bits", fibonacci(19), 7, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> lengths = huffmanCodeLengths(c.freq, c.limit);
    ASSERT_EQ(lengths.size(), c.freq.size());
    if (!c.expected.empty()) {
      EXPECT_EQ(lengths, c.expected);
    }
    double kraft = 0;
    int used = 0;
    for (std::size_t s = 0; s < lengths.size(); ++s) {
      EXPECT_EQ(lengths[s] == 0, c.freq[s] == 0) << "symbol " << s;
      EXPECT_LE(lengths[s], c.limit) << "symbol " << s;
      if (lengths[s] > 0) {
        kraft += 1.0 / static_cast<double>(1u << lengths[s]);
        ++used;
      }
      for (std::size_t t = 0; t < lengths.size(); ++t) {
        if (c.freq[s] > c.freq[t] && c.freq[t] > 0) {
          EXPECT_LE(lengths[s], lengths[t]) << s << " " << t;
        }
      }
    }
    if (used > 1) {
      EXPECT_EQ(kraft, 1.0) << "the code is not complete";
    }
  }
  // The deepest of the Fibonacci case really is beyond the limit unlimited.
  const std::vector<std::uint8_t> unlimited = huffmanCodeLengths(fibonacci(30), 40);
  EXPECT_EQ(*std::max_element(unlimited.begin(), unlimited.end()), 29);
}

}  // namespace
}  // namespace platform
