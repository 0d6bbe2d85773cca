// What the bars ask of the recorder's state, and what they hand back to the view: the keyboard
// focus and their user messages.
#pragma once

#include "platform/base/wintypes.h"

namespace wv::bars {

// A record is loaded in the recording engine (read from a file or just recorded).
bool RecordLoaded();

// The view takes the keyboard again once a bar's button has done its work.
void FocusTheView();

// Sends a user message to the published view, when there is one.
void SendToView(UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace wv::bars
