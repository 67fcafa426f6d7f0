// Looking at the screen of a session the way a user does: is there a box,
// does a row show a text, and the script lines that reach the menus' items.
#pragma once

#include <string>
#include <string_view>

#include "dialogs/ui.h"
#include "support/zorbit_session.h"

namespace testing_support {

// True when the rectangle has a box's bevel: light top and right edges, dark
// left and bottom edges, grey inside.
bool bevelAt(ZorbitSession& z, int x1, int y1, int x2, int y2);

// True when the cells of text drawn at (x, y) show exactly its glyphs in
// colour fg over background bg (the last column of the last cell and the
// bottom row, never part of a glyph, are not looked at).
bool textAt(ZorbitSession& z, std::string_view text, int x, int y, int fg, int bg);

// Clicks on item k of a box whose top-left corner is (x, y).
std::string clickItem(int k, int x = 10, int y = 10);
// Clicks the middle of item k's row of the menu of the items, opened at the
// main and edit menus' corner, as the menu code places it.
std::string clickMenuRow(const dialogs::ItemList& items, int k);
// Opens the main menu and clicks the middle of the row of the item shown as
// label ("New" .. "Quit"), as the menu code places it.
std::string mainMenu(std::string_view label);
// Clicks row r of the file chooser's list once.
std::string chooserRow(int r);
// Chooses the entry in row r: two clicks, or one on row 1 (which counts as
// clicked already).
std::string chooseRow(int r);

// Main menu, then load... and its answer (1 Sprite, 2 PCX, 3 Palette).
std::string loadMenu(int kind);

}  // namespace testing_support
