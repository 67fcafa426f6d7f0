// The help boxes shown at fixed moments: at start-up (boxes 0 and 6), after
// the frame size was set (1), when the save outline starts (2), and on the
// first visit of the pixel editor (3), the colour view (4) and the animation
// preview (5). Boxes 3 to 5 show only once per run.
#pragma once

#include "dialogs/ui.h"

namespace dialogs {

// The rows of box n as shown (box 0 unscrambled); empty for another n.
ItemList infoBoxRows(int n);

// Shows box n and waits until the user closes it (Enter, Esc or a click);
// the answer is dropped. Does nothing for a once-per-run box already shown,
// or for an n outside 0..6.
void infoBox(Ui& ui, int n);

}  // namespace dialogs
