// The screen of a 32-bit build on a machine without SDL2 for i386: the screen is composed for screenshots and screen DCs, and no display is used,
// so programs behave as they do headless (message boxes on standard error, common dialogs
// answered from a script or cancelled).
#include "platform/screen/screen.h"
#include "platform/window/window_system.h"

namespace wv::screen {

bool DisplayAvailable() { return false; }

bool Start() {
  win::SetScreenComposer([] { return ComposeScreen(); });
  return false;
}

void Stop() {}

bool PresenterRunning() { return false; }

}  // namespace wv::screen
