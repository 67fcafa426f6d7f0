/*
 * Two kinds of input box: questions go through popupMenu, while askNumber runs its own key loop
 * over a small box it draws and removes itself. The typed characters stay in a text field until
 * Enter, when fieldValue turns them into the number that is checked against the limits.
 */
#include "dialogs/prompts.h"

#include <cctype>

#include "dialogs/entry_field.h"
#include "dialogs/popup_menu.h"
#include "dialogs/text.h"

namespace dialogs {

using namespace screen;

int askQuestion(Ui& ui, ItemList& list, std::vector<std::string> rows, int start, int x, int y) {
  list = std::move(rows);
  return popupMenu(ui, list, x, y, start);
}

// Reading stops at the first non-digit after the sign, so "  -12 3" gives -12 and a lone "-" gives
// 0.
int fieldValue(const std::string& field) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  if (i < field.size() && field[i] == '-') {
    negative = true;
    ++i;
  }
  long value = 0;
  for (; i < field.size() && std::isdigit(static_cast<unsigned char>(field[i])); ++i) {
    value = value * 10 + (field[i] - '0');
  }
  return static_cast<int>(negative ? -value : value);
}

int askNumber(Ui& ui, const std::string& prompt, int minimum, int maximum) {
  constexpr int fieldLength = 6, x = 10, y = 10, h = 32, textY = 26;
  Surface& surface = ui.surface;
  const int w = 8 * static_cast<int>(prompt.size()) + 8;

  // One more than w and h, because both corners of the box are included.
  Block under = makeBlock(w + 1, h + 1);
  bool saved = getBlock(surface, x, y, x + w, y + h, under);
  drawBevelBox(surface, x, y, w, h);
  drawText(surface, prompt, 15, 15, 1);

  // Centres the 48-pixel field in the box: a 20-character prompt gives w = 168 and fx = 70.
  const int fx = (w + 20) / 2 - 24;
  std::string field(fieldLength, ' ');
  int p = 1, previous = 1, result = 0;
  for (;;) {
    const int code = readFieldKey(ui, field, fx, textY, p, previous);
    if (code == keyBackspace) {
      eraseBack(field, p);
    } else if (code == keyEnter) {
      // A value out of range leaves the loop running with the field intact, so the user can
      // correct it.
      int value = fieldValue(field);
      if (value >= minimum && value <= maximum) {
        result = value;
        break;
      }
    } else if ((code >= '0' && code <= '9') || code == '-') {
      // p counts from 1 and reaches 7 when the field is full; further characters are then dropped.
      if (p <= fieldLength) field[p++ - 1] = static_cast<char>(code);
    } else if (code == keyEsc) {
      result = 0;
      break;
    }
  }
  if (saved) putBlock(surface, x, y, under, opCopy);
  return result;
}

}  // namespace dialogs
