// Draws the program's icon, the smiling face of the README's tour, in the
// default palette's colours: as PNG files at the sizes a desktop's icon theme
// asks for (each a whole multiple of the 16 x 16 drawing, so every pixel stays
// a sharp square) and as an SVG of one rectangle per run of a colour.
//   zorbit-make-icons DIRECTORY
// writes DIRECTORY/NxN/apps/org.zorbit.Zorbit.png for N = 16, 32, 48, 64,
// 128 and 256, and DIRECTORY/scalable/apps/org.zorbit.Zorbit.svg.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/png_writer.h"
#include "screen/palette.h"

namespace {

constexpr int side = 16;
// ' ' is transparent; the others are palette entries of the default palette.
// clang-format off
constexpr std::array<std::string_view, side> face = {
    "     bbbbbb     ",
    "   bbyyyyyybb   ",
    "  byyyyyyyyyyb  ",
    " byyyyyyyyyyyyb ",
    " byyykyyyykyyyb ",
    "byyyykyyyykyyyyb",
    "byyyykyyyykyyyyb",
    "byyyyyyyyyyyyyyb",
    "byyyyyyyyyyyyyyb",
    "byykyyyyyyyykyyb",
    "byyykyyyyyykyyyb",
    " byyykkkkkkyyyb ",
    " byyyyyyyyyyyyb ",
    "  byyyyyyyyyyb  ",
    "   bbyyyyyybb   ",
    "     bbbbbb     ",
};
// clang-format on

constexpr int transparent = 255;

int colourOf(char c) {
  switch (c) {
    case 'b':
      return 6;  // brown
    case 'y':
      return 14;  // yellow
    case 'k':
      return 0;  // black
    default:
      return transparent;
  }
}

std::array<platform::Rgb8, 256> iconPalette() {
  std::array<platform::Rgb8, 256> out{};
  for (int i = 0; i < 256; ++i) {
    const auto& c = screen::defaultPalette[i];
    out[i] = platform::widen6(c[0], c[1], c[2]);
  }
  return out;
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string pngAt(int scale, const std::array<platform::Rgb8, 256>& palette) {
  const int n = side * scale;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(n) * n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      pixels[static_cast<std::size_t>(y) * n + x] =
          static_cast<std::uint8_t>(colourOf(face[y / scale][x / scale]));
    }
  }
  std::vector<std::uint8_t> png =
      platform::encodeIndexedPng(pixels.data(), n, n, palette, transparent);
  return std::string(png.begin(), png.end());
}

std::string svg(const std::array<platform::Rgb8, 256>& palette) {
  std::string out =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
      "viewBox=\"0 0 16 16\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side;) {
      const char c = face[y][x];
      int end = x;
      while (end < side && face[y][end] == c) ++end;
      if (colourOf(c) != transparent) {
        const platform::Rgb8 rgb = palette[colourOf(c)];
        char rect[128];
        std::snprintf(
            rect, sizeof rect,
            "  <rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#%02x%02x%02x\"/>\n", x, y,
            end - x, rgb.r, rgb.g, rgb.b);
        out += rect;
      }
      x = end;
    }
  }
  return out + "</svg>\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zorbit-make-icons DIRECTORY\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const std::array<platform::Rgb8, 256> palette = iconPalette();
  for (int scale : {1, 2, 3, 4, 8, 16}) {
    const std::string size = std::to_string(side * scale);
    const std::string png = pngAt(scale, palette);
    if (png.empty() ||
        !writeFile(dir / (size + "x" + size) / "apps" / "org.zorbit.Zorbit.png", png)) {
      std::fprintf(stderr, "zorbit-make-icons: cannot write the %s pixel icon\n", size.c_str());
      return 1;
    }
  }
  if (!writeFile(dir / "scalable" / "apps" / "org.zorbit.Zorbit.svg", svg(palette))) {
    std::fprintf(stderr, "zorbit-make-icons: cannot write the SVG icon\n");
    return 1;
  }
  return 0;
}
