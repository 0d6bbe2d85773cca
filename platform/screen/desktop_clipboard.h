// Joins the program's clipboard to the desktop's while the presenter runs: text and pictures
// the program copies are offered to the desktop's other programs (text as UTF-8, pictures as
// PNG and as bitmap files), and what they copy is brought back when the program pastes (text
// as CP932, pictures as bitmaps and packed DIBs).
#pragma once

#include <string>
#include <vector>

#include "platform/base/wintypes.h"

namespace wv::screen {

// The desktop's form of clipboard text: UTF-8 with "\n" line ends.
std::string DesktopClipboardText(const std::string& cp932);
// The program's form of desktop text: CP932 with "\r\n" line ends ('?' for a character CP932
// does not have).
std::string ProgramClipboardText(const std::string& utf8);
// The clipboard formats the program gets from the targets another program offers.
std::vector<UINT> FormatsOfTargets(const std::vector<std::string>& targets);

// Connects to the display named by DISPLAY and joins the clipboards; false without a display.
// Stopping parts them again.
bool StartDesktopClipboard();
void StopDesktopClipboard();

}  // namespace wv::screen
