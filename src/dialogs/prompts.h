// Questions and number entry.
//
// A question box is a pop-up box whose first rows carry the question and
// whose last rows are the answers; every row is selectable, and the caller
// compares the result with the row it acts on. Number entry is a small box
// at (10, 10) with a six-character field.
#pragma once

#include <string>
#include <vector>

#include "dialogs/ui.h"

namespace dialogs {

// Re-creates the list with these rows and shows it at (x, y) with the given
// start row; returns popupMenu's answer.
int askQuestion(Ui& ui, ItemList& list, std::vector<std::string> rows, int start, int x = 10,
                int y = 10);

// Reads the field as a number: blanks skipped, an optional minus sign, then
// digits up to the first other character; no digits reads 0.
int fieldValue(const std::string& field);

// Shows the prompt and lets the user type digits and a minus sign into the
// field; Enter is accepted only when the value lies in minimum..maximum.
// Returns the value, or 0 for Esc. The caller hides the pointer; the screen
// under the box is put back.
int askNumber(Ui& ui, const std::string& prompt, int minimum, int maximum);

}  // namespace dialogs
