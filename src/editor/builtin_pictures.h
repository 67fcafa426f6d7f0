// The pictures the program carries: the pixel editor's twelve tool icons, the
// colour view's RESTORE button and the eight pictures of the little animation
// that runs across the screen after a save.
//
// Every picture is an image block built at load time from a drawing kept in
// the source as rows of characters. The icons (14 x 14, one array, icon i at
// word 101 i) and the button (45 x 11) are loaded once at start-up; the
// animation's pictures (26 x 19, one array of 2,001 words, picture k at word
// 250 k) on its first run. The icons stand in a strip from (200, 70): eight in
// a row, then the four arrows in a second row from (256, 84). Drawing the
// strip, marking a tool and the animation hide the pointer while they draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "screen/screen.h"

namespace editor {

inline constexpr int iconSize = 14;
inline constexpr int iconCount = 12;
inline constexpr std::size_t iconWords = 101;
inline constexpr int stripX = 200, stripY = 70;
inline constexpr int restoreWidth = 45, restoreHeight = 11;
inline constexpr int figureWidth = 26, figureHeight = 19;
inline constexpr std::size_t figureWords = 250;
inline constexpr int figureCount = 8;
inline constexpr std::size_t animationWords = figureWords * figureCount + 1;

struct PictureState {
  bool iconsLoaded = false;
  std::vector<std::uint16_t> toolIcons;  // icon i (from 0) at word iconWords i
  std::vector<std::uint16_t> restoreButton;
  bool animationLoaded = false;
  // Pictures 0 and 2: the leading figure's two phases; 4 and 6: the trailing
  // one's; 1, 3, 5, 7: the mask of the picture before each.
  std::vector<std::uint16_t> animationPictures;
};

// The top-left corner of icon i (from 0) in the strip.
struct IconPlace {
  int x, y;
};
IconPlace iconPlace(int i);

// Builds the RESTORE button, a grey 45 x 11 block.
void loadRestoreButton(PictureState& p);
// Builds the twelve icons; does nothing after the first call.
void loadToolIcons(PictureState& p);
// Builds the eight animation pictures, the masks made from the pictures as
// the Mask command makes them; does nothing after the first call.
void loadAnimationPictures(PictureState& p);

// Puts the twelve icons at their strip places. Needs loadToolIcons.
void drawToolIcons(screen::Screen& s, const PictureState& p);
// Marks drawing tool t (1..7) with a colour-10 outline over its icon's
// border. The old mark goes by drawing the strip again first.
void highlightTool(screen::Screen& s, int t);

// Runs two figures from x 10 to 260 along y 50..68, one pixel per display
// refresh, and leaves the screen as it found it. Loads the pictures the first
// time. Called with the pointer hidden.
void playSaveAnimation(screen::Screen& s, PictureState& p);

}  // namespace editor
