// The pointer arrow: its shape at the hotspot, and nothing drawn outside the
// picture wherever the pointer stands.
#include "platform/pointer_arrow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uint32_t paper = 0x12345678u;
constexpr std::uint32_t black = 0xFF000000u;
constexpr std::uint32_t white = 0xFFFFFFFFu;

// A picture of width x height inside a larger buffer (pitch and rows to
// spare), so that a stray write past either edge shows.
struct Picture {
  int width, height, pitch;
  std::vector<std::uint32_t> pixels;
  Picture(int w, int h) : width(w), height(h), pitch(w + 5), pixels((h + 3) * (w + 5), paper) {}
  std::uint32_t at(int x, int y) const { return pixels[y * pitch + x]; }
};

// The picture's rows as text: 'X' black, 'O' white, '.' untouched.
std::string rowsOf(const Picture& p, int left, int top, int width, int height) {
  std::string text;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      std::uint32_t v = p.at(x, y);
      text += v == black ? 'X' : v == white ? 'O' : v == paper ? '.' : '?';
    }
    text += '\n';
  }
  return text;
}

TEST(PointerArrow, DrawsTheArrowAtItsTip) {
  Picture p(20, 16);
  platform::drawPointerArrow(p.pixels.data(), p.width, p.height, p.pitch, 3, 2);
  EXPECT_EQ(rowsOf(p, 2, 1, 10, 13),
            ".........."
            "\n.X........"
            "\n.XX......."
            "\n.XOX......"
            "\n.XOOX....."
            "\n.XOOOX...."
            "\n.XOOOOX..."
            "\n.XOOOOOX.."
            "\n.XOOOOXXX."
            "\n.XOXOOX..."
            "\n.XX.XOOX.."
            "\n.....XXX.."
            "\n..........\n");
}

TEST(PointerArrow, LeavesOutWhatFallsOutsideThePicture) {
  struct Case {
    const char* name;
    int x, y;
    int expectedPainted;
  };
  // The whole arrow paints 51 pixels (the count of X and O in its shape).
  const Case cases[] = {{"inside", 100, 100, 51},     {"right edge", 317, 50, 26},
                        {"bottom edge", 10, 197, 6},  {"above and left", -2, -4, 29},
                        {"far outside", 400, 300, 0}, {"corner", 319, 199, 1}};
  for (const Case& c : cases) {
    Picture p(320, 200);
    platform::drawPointerArrow(p.pixels.data(), p.width, p.height, p.pitch, c.x, c.y);
    int painted = 0;
    for (int y = 0; y < p.height + 3; ++y) {
      for (int x = 0; x < p.pitch; ++x) {
        if (p.at(x, y) == paper) continue;
        EXPECT_TRUE(x < p.width && y < p.height) << c.name << ": drawn at " << x << "," << y;
        ++painted;
      }
    }
    EXPECT_EQ(painted, c.expectedPainted) << c.name;
  }
}

}  // namespace
