// The screen: every visible window composed in z-order onto one virtual screen picture
// (default 1920 x 1080), with the desktop and a task bar strip; PNG screenshots of the
// screen or of one window; and, when a display is there, the presenter that shows the
// screen in one real window and turns its mouse and keyboard into input messages.
#pragma once

#include <memory>
#include <string>

#include "platform/gdi/raster.h"
#include "platform/window/winuser.h"

namespace wv::screen {

// The whole screen as it looks now.
std::shared_ptr<gdi::Raster> ComposeScreen();
// One window with its children, as it looks on the screen (also when covered).
std::shared_ptr<gdi::Raster> ComposeWindow(HWND hwnd);
// PNG files (Linux paths, UTF-8). False when the window is unknown or the file fails.
bool SaveScreenshot(const std::string& path);
bool SaveWindowScreenshot(HWND hwnd, const std::string& path);

// True when a display is available: DISPLAY is set and WV_HEADLESS is not set (or is 0).
bool DisplayAvailable();

// Connects the screen to the window layer: screen DCs (GetDC(NULL)) read the composed
// screen. With a display it also starts the presenter on the calling thread (the UI thread)
// and installs the message-box window. Returns true when the presenter runs. A display that
// is asked for but cannot be opened (no X server there) or shown on ends the program: it says
// so on standard error, naming the display and how to get one, and exits with status 1.
bool Start();
void Stop();
bool PresenterRunning();

}  // namespace wv::screen
