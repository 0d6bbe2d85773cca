// Hands text put on the program's clipboard to the desktop's clipboard while the presenter
// runs. The clipboard may be written from any thread; the desktop is told on the presenter's.
#pragma once

#include <string>

namespace wv::screen {

// The desktop's form of clipboard text: UTF-8 with "\n" line ends.
std::string DesktopClipboardText(const std::string& cp932);

// Starts and stops listening to the program's clipboard.
void StartDesktopClipboard();
void StopDesktopClipboard();
// On the presenter's thread: passes the newest text, if any, to the desktop.
void FlushDesktopClipboard();

}  // namespace wv::screen
