#include "editor/builtin_pictures.h"

#include <array>
#include <cstring>
#include <string_view>

#include "screen/input.h"

namespace editor {

using namespace screen;

namespace {

// One legend for every drawing: the character a pixel is drawn with gives its
// colour. The RESTORE button uses '.' and '#'; the icons 'X' and '-', which
// read better at that size.
int legendColour(char c) {
  switch (c) {
    case '.':
    case 'X':
      return 7;
    case '#':
    case '-':
      return 8;
    case 'r':
      return 4;
    case 'm':
      return 5;
    case 'R':
      return 12;
    case 'd':
      return 41;
    case 'g':
      return 122;
    default:  // ' ' and 'o'
      return 0;
  }
}

// Writes a drawing of width x height characters as an image block at word
// start of words, offset by (dx, dy) inside a block of blockW x blockH
// pixels whose other pixels are left as they are.
void paintDrawing(std::vector<std::uint16_t>& words, std::size_t start, int blockW, int blockH,
                  std::span<const std::string_view> rows, int dx, int dy) {
  words[start] = static_cast<std::uint16_t>(blockW * 8);
  words[start + 1] = static_cast<std::uint16_t>(blockH);
  std::uint8_t* pixels = blockPixels(Words(words), start);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      pixels[(static_cast<int>(r) + dy) * blockW + static_cast<int>(c) + dx] =
          static_cast<std::uint8_t>(legendColour(rows[r][c]));
    }
  }
}

// The button exactly as the colour view shows it: a colour-7 border and
// letters on a colour-8 field.
// clang-format off
constexpr std::array<std::string_view, restoreHeight> restoreDrawing = {
    ".............................................",
    ".###########################################.",
    ".##...###....##....#.....##...###...###....#.",
    ".#.###.#.#####.#######.###.###.#.###.#.#####.",
    ".#.###.#.#####.#######.###.###.#.###.#.#####.",
    ".#....##...####...####.###.###.#....##...###.",
    ".#.#.###.#########.###.###.###.#.#.###.#####.",
    ".#.##.##.#########.###.###.###.#.##.##.#####.",
    ".#.###.##....#....####.####...##.###.##....#.",
    ".###########################################.",
    ".............................................",
};

// The symbols inside the icons' shared frame (a colour-7 border around a
// colour-8 field): 12 x 12 each, in strip order.
constexpr int symbolSize = iconSize - 2;
using Symbol = std::array<std::string_view, symbolSize>;
constexpr std::array<Symbol, iconCount> iconSymbols = {{
    {"oo----------",  // pencil, its black tip at the top left
     "oXX---------",
     "-XXX--------",
     "-X-XX-------",
     "--X-XX------",
     "---X-XX-----",
     "----X-XX----",
     "-----X-XX---",
     "------X-XX--",
     "-------X-X--",
     "--------X-XX",
     "---------XX-"},
    {"------------",  // line
     "----------X-",
     "---------X--",
     "--------X---",
     "-------X----",
     "------X-----",
     "-----X------",
     "----X-------",
     "---X--------",
     "--X---------",
     "-X----------",
     "------------"},
    {"------------",  // box
     "-XXXXXXXXXX-",
     "-X--------X-",
     "-X--------X-",
     "-X--------X-",
     "-X--------X-",
     "-X--------X-",
     "-X--------X-",
     "-X--------X-",
     "-X--------X-",
     "-XXXXXXXXXX-",
     "------------"},
    {"------------",  // circle
     "----XXXX----",
     "--XX----XX--",
     "--X------X--",
     "-X--------X-",
     "-X--------X-",
     "-X--------X-",
     "-X--------X-",
     "--X------X--",
     "--XX----XX--",
     "----XXXX----",
     "------------"},
    {"------------",  // filled box
     "-XXXXXXXXXX-",
     "-XXXXXXXXXX-",
     "-XXXXXXXXXX-",
     "-XXXXXXXXXX-",
     "-XXXXXXXXXX-",
     "-XXXXXXXXXX-",
     "-XXXXXXXXXX-",
     "-XXXXXXXXXX-",
     "-XXXXXXXXXX-",
     "-XXXXXXXXXX-",
     "------------"},
    {"------------",  // filled circle
     "----XXXX----",
     "--XXXXXXXX--",
     "--XXXXXXXX--",
     "-XXXXXXXXXX-",
     "-XXXXXXXXXX-",
     "-XXXXXXXXXX-",
     "-XXXXXXXXXX-",
     "--XXXXXXXX--",
     "--XXXXXXXX--",
     "----XXXX----",
     "------------"},
    {"-----X------",  // paint bucket, tipped to the right, dripping
     "----X-X-----",
     "---X---X----",
     "--X-----X---",
     "-XXXXXXXXXX-",
     "-XXXXXXXXXX-",
     "--XXXXXXX-X-",
     "---XXXXX--X-",
     "----XXX---X-",
     "-----X---XXX",
     "---------XXX",
     "----------X-"},
    {"------------",  // Undo: U n over D o
     "-X--X-------",
     "-X--X-XXX---",
     "-X--X-X--X--",
     "-XXXX-X--X--",
     "------------",
     "------------",
     "-XXX--------",
     "-X--X--XX---",
     "-X--X-X--X--",
     "-XXX---XX---",
     "------------"},
    {"------------",  // shift left
     "------------",
     "----X-------",
     "---XX-------",
     "--XXX-------",
     "-XXXXXXXXXX-",
     "-XXXXXXXXXX-",
     "--XXX-------",
     "---XX-------",
     "----X-------",
     "------------",
     "------------"},
    {"------------",  // shift up
     "-----XX-----",
     "----XXXX----",
     "---XXXXXX---",
     "--XXXXXXXX--",
     "-----XX-----",
     "-----XX-----",
     "-----XX-----",
     "-----XX-----",
     "-----XX-----",
     "-----XX-----",
     "------------"},
    {"------------",  // shift right
     "------------",
     "-------X----",
     "-------XX---",
     "-------XXX--",
     "-XXXXXXXXXX-",
     "-XXXXXXXXXX-",
     "-------XXX--",
     "-------XX---",
     "-------X----",
     "------------",
     "------------"},
    {"------------",  // shift down
     "-----XX-----",
     "-----XX-----",
     "-----XX-----",
     "-----XX-----",
     "-----XX-----",
     "-----XX-----",
     "--XXXXXXXX--",
     "---XXXXXX---",
     "----XXXX----",
     "-----XX-----",
     "------------"},
}};

// The animation: a red snake. The head leads, flicking its tongue (pictures
// 0 and 2); the striped body follows in two phases of its wave (pictures 4
// and 6). Blank is colour 0, transparent. The head's first column stays blank
// in both phases, so the body's background, taken after the head is drawn,
// still holds only what was on the screen.
using Figure = std::array<std::string_view, figureHeight>;
constexpr std::array<Figure, 4> figureDrawings = {{
    {"                          ",  // head, mouth open
     "                          ",
     "           dddddd         ",
     "         ddRRRRRRdd       ",
     "        dRRRRRRRRRRd      ",
     "       dRRRRRR..RRRRd     ",
     "      drRRRRR.#..RRRRd    ",
     " rr.rrrrRRRRR.##.RRRRRd   ",
     " rr.rrrrrRRRRR..RRRRRR#d  ",
     " rr.rrrrrrrrrrrrrrrrrrrrd ",
     " rr.rrrrrrrrrrrrrrgrrrgd  ",
     " rr.rrrrrrrrrrr mmgmmmgm m",
     "      ddrrrrrr      mm mm ",
     "       dddddrrd       m   ",
     "         dddd             ",
     "                          ",
     "                          ",
     "                          ",
     "                          "},
    {"                          ",  // body, first phase
     "                          ",
     "                          ",
     "                          ",
     "           rr.rrr         ",
     "          rrr.rrrr        ",
     "         rrrr.rrrr.       ",
     "        .rrrr.rrrr.rrrr.rr",
     "       r.rrrr.rrrr.rrrr.rr",
     "      rr.rrrr  rrr.rrrr.rr",
     "     rrr.rrr    rr.rrrr.rr",
     "     rrr.rr      r.rrrr.rr",
     "rrr.rrrr.r                ",
     " rr.rrrr.                 ",
     "  r.rrrr                  ",
     "     rr                   ",
     "                          ",
     "                          ",
     "                          "},
    {"                          ",  // head, mouth shut
     "                          ",
     "           dddddd         ",
     "         ddRRRRRRdd       ",
     "        dRRRRRRRRRRd      ",
     "       dRRRRRR..RRRRd     ",
     "      drRRRRR.#..RRRRd    ",
     " rr.rrrrRRRRR.##.RRRRRd   ",
     " rr.rrrrrRRRRR..RRRRRR#d  ",
     " rr.rrrrrrrrrrrrrrrrrrrrd ",
     " rr.rrrrrrrrrrrrrrrrrrrrd ",
     " rr.rrrrrrrrrrrrdddddddmmm",
     "      ddrrrrrrrrrrrrrd    ",
     "       dddddddddddddd     ",
     "         dddddddddd       ",
     "                          ",
     "                          ",
     "                          ",
     "                          "},
    {"                          ",  // body, second phase
     "                          ",
     "                          ",
     "     rr                   ",
     "  r.rrrr                  ",
     " rr.rrrr.                 ",
     "rrr.rrrr.r                ",
     "     rrr.rr      r.rrrr.rr",
     "     rrr.rrr    rr.rrrr.rr",
     "      rr.rrrr  rrr.rrrr.rr",
     "       r.rrrr.rrrr.rrrr.rr",
     "        .rrrr.rrrr.rrrr.rr",
     "         rrrr.rrrr.       ",
     "          rrr.rrrr        ",
     "           rr.rrr         ",
     "                          ",
     "                          ",
     "                          ",
     "                          "},
}};

// clang-format on

// Where each drawing goes: picture 2k + 1 is the mask of picture 2k.
constexpr std::array<int, 4> figurePicture = {0, 4, 2, 6};

// The mask of a picture, as the Mask command makes one: 255 where the
// picture is transparent (colour 0), 0 where it has a pixel.
void maskInto(std::vector<std::uint16_t>& words, std::size_t from, std::size_t to) {
  words[to] = words[from];
  words[to + 1] = words[from + 1];
  const std::uint8_t* picture = blockPixels(ConstWords(words), from);
  std::uint8_t* mask = blockPixels(Words(words), to);
  for (int i = 0; i < figureWidth * figureHeight; ++i) mask[i] = picture[i] == 0 ? 255 : 0;
}

}  // namespace

IconPlace iconPlace(int i) {
  IconPlace place{stripX, stripY};
  for (int k = 0; k < i; ++k) {
    place.x += iconSize;
    if (place.x > 299) {
      place.x = 256;
      place.y += iconSize;
    }
  }
  return place;
}

void loadRestoreButton(PictureState& p) {
  p.restoreButton.assign(blockWordsFor(restoreWidth, restoreHeight), 0);
  paintDrawing(p.restoreButton, 0, restoreWidth, restoreHeight, restoreDrawing, 0, 0);
}

void loadToolIcons(PictureState& p) {
  if (p.iconsLoaded) return;
  p.toolIcons.assign(iconWords * iconCount, 0);
  for (int i = 0; i < iconCount; ++i) {
    // The shared frame: every pixel the border's colour, then the field and
    // the symbol one pixel in.
    std::uint8_t* pixels = blockPixels(Words(p.toolIcons), iconWords * i);
    std::memset(pixels, legendColour('X'), iconSize * iconSize);
    paintDrawing(p.toolIcons, iconWords * i, iconSize, iconSize, iconSymbols[i], 1, 1);
  }
  p.iconsLoaded = true;
}

void loadAnimationPictures(PictureState& p) {
  if (p.animationLoaded) return;
  p.animationPictures.assign(animationWords, 0);
  for (std::size_t f = 0; f < figureDrawings.size(); ++f) {
    std::size_t at = figureWords * figurePicture[f];
    paintDrawing(p.animationPictures, at, figureWidth, figureHeight, figureDrawings[f], 0, 0);
    maskInto(p.animationPictures, at, at + figureWords);
  }
  p.animationLoaded = true;
}

void drawToolIcons(Screen& s, const PictureState& p) {
  hidePointer(s);
  for (int i = 0; i < iconCount; ++i) {
    IconPlace at = iconPlace(i);
    putBlock(s.surface, at.x, at.y, ConstWords(p.toolIcons), iconWords * i, opCopy);
  }
  showPointer(s);
}

void highlightTool(Screen& s, int t) {
  hidePointer(s);
  int x = (t - 1) * iconSize + stripX;
  drawBox(s.surface, x, stripY, x + iconSize - 1, stripY + iconSize - 1, 10);
  showPointer(s);
}

void playSaveAnimation(Screen& s, PictureState& p) {
  loadAnimationPictures(p);
  ConstWords pictures(p.animationPictures);
  Block leadBackground(figureWords), trailBackground(figureWords);
  int lead = 0, trail = 0, leadSteps = 0, trailSteps = 0;
  constexpr int y = 50;
  for (int x = 10; x <= 260; ++x) {
    getBlock(s.surface, x + 25, y, x + 50, y + figureHeight - 1, Words(leadBackground));
    putBlock(s.surface, x + 25, y, pictures, figureWords * (lead + 1), opAnd);
    putBlock(s.surface, x + 25, y, pictures, figureWords * lead, opXor);
    getBlock(s.surface, x, y, x + 25, y + figureHeight - 1, Words(trailBackground));
    putBlock(s.surface, x, y, pictures, figureWords * (trail + 5), opAnd);
    putBlock(s.surface, x, y, pictures, figureWords * (trail + 4), opXor);
    leadSteps = (leadSteps + 1) % 5;
    if (leadSteps == 0) lead = (lead + 2) % 4;
    trailSteps = (trailSteps + 1) % 15;
    if (trailSteps == 0) trail = (trail + 2) % 4;
    s.io->waitRefresh();
    putBlock(s.surface, x + 25, y, leadBackground, opCopy);
    putBlock(s.surface, x, y, trailBackground, opCopy);
  }
}

}  // namespace editor
