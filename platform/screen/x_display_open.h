// A connection to the X display that DISPLAY names, for the parts that talk to the desktop
// directly (the shared clipboard) and for checks that watch the desktop as another client.
#pragma once

// Last in any includer's list: Xlib defines macros (None, Bool, Status...) other headers use.
#include <X11/Xlib.h>

namespace wv::screen {

// A busy server can turn a new client away for a moment (its queue of new connections is full):
// this asks again for up to two seconds before it gives up and returns null.
Display* OpenXDisplayPatiently();

}  // namespace wv::screen
