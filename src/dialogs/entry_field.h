// The typed field of the number entry and the file-name entry: characters
// in colour 4 after which an underscore cursor stands, on a grey box.
//
// The field is always the typed characters followed by blanks; p is the
// cursor's position from 1 (one past the field's length when it is full).
#pragma once

#include <string>

#include "dialogs/ui.h"

namespace dialogs {

// Shows the field at (x, y) with the cursor at p (taking it away from
// previous, which becomes p), waits for an input code, then takes the field's
// characters away again so the caller can change them. Returns the code.
int readFieldKey(Ui& ui, const std::string& field, int x, int y, int p, int& previous);

// Backspace: the cursor moves one place left and blanks the character there;
// it never moves left of position 1.
void eraseBack(std::string& field, int& p);

}  // namespace dialogs
