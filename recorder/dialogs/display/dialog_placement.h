// Where the display-condition dialogs appear: under a bar of the view's bar stack, centred on it.
#pragma once

#include "platform/afx/afxwin.h"

namespace wv::bars {

// Moves `dialog` (size unchanged) so that its top is `gap` pixels below stack slot `stackSlot`
// and it is centred on that bar's width. With no bar in the slot (an empty rectangle) the
// dialog stays where it is, so it never lands off the screen.
void PlaceDialogUnderGraph(CWnd* dialog, int stackSlot, int gap = 0);

}  // namespace wv::bars
