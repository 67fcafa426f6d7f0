/*
 * Shows the fixed help texts through popupMenu, used here as a message box whose answer is
 * ignored. A box's number picks its place, starting row and repeat rule in places and its text in
 * infoBoxRows, so the two must be kept in step. Box 0 alone is rebuilt from stored codes on each
 * call; which once-per-run boxes were seen is kept in ui.info.
 */
#include "dialogs/info_boxes.h"

#include <array>
#include <cstdint>

#include "dialogs/popup_menu.h"

namespace dialogs {
namespace {

// start is the row that popupMenu highlights first, counted from 1; 0 would ask for the remembered
// menu row instead.
struct BoxPlace {
  int x, y, start;
  bool oncePerRun;
};

// Indexed by box number. Each start lies within its box's row count, such as 5 for the five rows
// of box 2, so the pointer begins on the highlighted row.
constexpr std::array<BoxPlace, 7> places = {{
    {41, 30, 1, false},
    {10, 10, 7, false},
    {1, 10, 5, false},
    {5, 10, 7, true},
    {5, 10, 7, true},
    {5, 10, 7, true},
    {1, 10, 7, false},
}};

// The start-up box is kept scrambled: each shown character is the stored
// code plus the row's length, exclusive-or this mask.
constexpr std::uint8_t startupMask = 0x5A;

// The length that enters the sum is that of the whole row, so adding or removing one code changes
// every character of that row.
const std::vector<std::vector<std::uint8_t>> startupRowsScrambled = {
    {0x5F, 0xE5, 0x1A, 0x0D, 0x1D, 0x18, 0x13, 0x5F, 0x4D, 0x59, 0x4F, 0x5F, 0x0E, 0x0F,
     0x0D, 0x18, 0x13, 0x24, 0x5F, 0x24, 0x23, 0x18, 0x13, 0x1A, 0x0D, 0x5F, 0x5F},
    {0x65, 0x07, 0x13, 0x26, 0x22, 0x2A, 0x14, 0x65, 0x54, 0x65, 0x19,
     0x20, 0x65, 0x57, 0x59, 0x65, 0x18, 0x1E, 0x29, 0x2A, 0x61},
    {0x5E, 0x17, 0x18, 0x5E, 0x4C, 0x53, 0x50, 0x5E, 0x1D, 0x19, 0x1A, 0x19, 0x13, 0x0C,
     0x0D, 0x5A, 0x5E, 0x4D, 0x4C, 0x4E, 0x5E, 0x06, 0x5E, 0x4C, 0x4E, 0x4E, 0x5E, 0x5E},
    {0x65, 0x20, 0x1F, 0x65, 0x19, 0x1D, 0x2A, 0x65, 0x14, 0x1D, 0x2A,
     0x2A, 0x19, 0x68, 0x14, 0x65, 0x28, 0x13, 0x1E, 0x29, 0x5F},
    {0x6D, 0x05, 0x2E, 0x1F, 0x32, 0x6D, 0x2F, 0x22, 0x27, 0x6E, 0x6D, 0x6D, 0x6D},
    {0x65, 0x09, 0x13, 0x26, 0x18, 0x61, 0x65, 0x14, 0x26, 0x17, 0x2A,
     0x61, 0x65, 0x26, 0x1F, 0x1E, 0x22, 0x26, 0x19, 0x2A, 0x5F},
    {0x6B, 0x63, 0x10, 0x25, 0x1F, 0x30, 0x19, 0x66, 0x2A, 0x27, 0x24, 0x2A, 0x22, 0x64, 0x6B},
};

ItemList unscrambledStartupRows() {
  ItemList rows;
  for (const std::vector<std::uint8_t>& stored : startupRowsScrambled) {
    std::string row;
    const auto length = static_cast<std::uint8_t>(stored.size());
    for (std::uint8_t c : stored) {
      // The sum is cut to 8 bits before the mask is applied; to store a character, apply the mask
      // first and then subtract the row's length.
      row += static_cast<char>(static_cast<std::uint8_t>(c + length) ^ startupMask);
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

// Blanks at the ends of a row count toward the box's width, and an empty row still takes 8 pixels
// of height: five rows make a box 48 high.
ItemList infoBoxRows(int n) {
  switch (n) {
    case 0:
      return unscrambledStartupRows();
    case 1:
      return {" Info : ",
              "",
              " Select New from the Main menu ",
              " for sprite size to take effect.  ",
              "",
              "   (click to exit info box )      ",
              ""};
    case 2:
      return {" Info : ", " Drag outline box over the images to ",
              " save and click the left mouse button.", "   ",
              "       (click to exit info box)     "};
    case 3:
      return {" Info : ",
              "",
              " Select a drawing tool. ",
              " Select a palette color by  ",
              " clicking on the color palette. ",
              " Click on the small image to leave.",
              ""};
    case 4:
      return {" Info : ",
              "",
              " Select a color to change ",
              " on the zoomed image by clicking  ",
              " the mouse. Select a new color  ",
              " on the color palette. ",
              " Click on the small image to leave."};
    case 5:
      return {" Info : ",
              "",
              " Select frames to animate. ",
              " Adjust delay in seconds  ",
              " to suit speed.  ",
              " Click on image to leave. ",
              ""};
    case 6:
      return {" Info: ",
              "  ",
              " Left click on a frame for Edit menu. ",
              " Right click for Main menu. ",
              "",
              " (Click to exit info box) ",
              ""};
    default:
      return {};
  }
}

void infoBox(Ui& ui, int n) {
  if (n < 0 || n >= static_cast<int>(places.size())) return;
  const BoxPlace& place = places[n];
  if (place.oncePerRun && ui.info.shown[n]) return;
  popupMenu(ui, infoBoxRows(n), place.x, place.y, place.start);
  // The flag is set only after the box has closed, and boxes that may repeat never touch it.
  if (place.oncePerRun) ui.info.shown[n] = true;
}

}  // namespace dialogs
