/*
 * Checks boxes and text by reading single pixels of a session's screen, and builds the script
 * lines that click on menu and chooser rows. The click helpers only return text; nothing happens
 * until a test passes it to run.
 */
#include "support/screen_checks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "dialogs/popup_menu.h"
#include "dialogs/text.h"
#include "shell/main_menu.h"
#include "shell/startup.h"

namespace testing_support {

bool bevelAt(ZorbitSession& z, int x1, int y1, int x2, int y2) {
  // Samples the middle of each edge and one inner pixel, not the whole outline.
  const int mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
  return z.pixel(mx, y1) == 15 && z.pixel(x2, my) == 15 && z.pixel(x1, my) == 8 &&
         z.pixel(mx, y2) == 8 && z.pixel(x1 + 1, y1 + 1) == 7;
}

bool textAt(ZorbitSession& z, std::string_view text, int x, int y, int fg, int bg) {
  // Draws the same text on a separate surface and compares it pixel by pixel. One character at x
  // 10 is compared over columns 11 to 17 and seven rows.
  screen::Surface expected;
  fillBox(expected, 0, 0, 319, 199, bg);
  dialogs::drawText(expected, text, x, y, fg);
  // The last column of the last cell and the bottom row are blank in every
  // glyph; boxes draw their inner outline in that column, and the highlight
  // of the next row covers that row.
  const int right = std::min(319, x + 8 * static_cast<int>(text.size()) - 1);
  for (int py = y; py < y + 7; ++py) {
    for (int px = x + 1; px <= right; ++px) {
      if (z.pixel(px, py) != expected.pixels[py * 320 + px]) return false;
    }
  }
  return true;
}

std::string clickItem(int k, int x, int y) {
  // Items count from 1 and rows are 8 pixels apart: item 2 at the default corner gives "click 40
  // 26".
  return "click " + std::to_string(x + 30) + " " + std::to_string(y + 8 * k);
}

std::string clickMenuRow(const dialogs::ItemList& items, int k) {
  const dialogs::BoxRect row = dialogs::itemRow(items, shell::menuLeft, shell::menuTop, k);
  return "click " + std::to_string((row.x1 + row.x2) / 2) + " " +
         std::to_string((row.y1 + row.y2) / 2);
}

std::string mainMenu(std::string_view label) {
  const dialogs::ItemList items = shell::mainMenuItems();
  const auto found = std::find(items.begin(), items.end(), label);
  // Not fatal: the script is still built, with a row one past the last item.
  if (found == items.end()) ADD_FAILURE() << "no item \"" << label << "\" in the main menu";
  return "key Esc\n" + clickMenuRow(items, static_cast<int>(found - items.begin()) + 1);
}

std::string chooserRow(int r) { return "click 50 " + std::to_string(30 + 8 * (r - 1)); }

std::string chooseRow(int r) {
  return r == 1 ? chooserRow(1) : chooserRow(r) + "\n" + chooserRow(r);
}

std::string loadMenu(int kind) { return mainMenu("load...") + "\n" + clickItem(kind); }

}  // namespace testing_support
