/*
 * Edits a blank-padded field one key at a time, drawing it in place and leaving the meaning of
 * most keys to the caller.
 */
#include "dialogs/entry_field.h"

#include "dialogs/text.h"

namespace dialogs {

int readFieldKey(Ui& ui, const std::string& field, int x, int y, int p, int& previous) {
  screen::Surface& s = ui.surface;
  // Wiping comes first: when previous equals p, the other order would erase the new cursor.
  drawText(s, "_", x + 8 * (previous - 1), y, 7);
  drawText(s, "_", x + 8 * (p - 1), y, 1);
  previous = p;
  drawText(s, field, x, y, 4);
  int code;
  while ((code = screen::readKey(ui)) == 0) {
  }
  drawText(s, field, x, y, 7);
  return code;
}

void eraseBack(std::string& field, int& p) {
  --p;
  if (p >= 1) field[p - 1] = ' ';
  if (p < 1) p = 1;
}

}  // namespace dialogs
