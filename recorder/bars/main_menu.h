// Enabling and greying of the main window's menu bar while a job runs.
#pragma once

class CWnd;

namespace wv::bars {
// Menu-bar positions a job greys while it runs.
inline constexpr int kJobMenuPositions = 6;
}  // namespace wv::bars

// Positions 0 to 5 of the main window's menu bar: enabled when `enable` is not 0, else
// disabled (not greyed) when `disableOnly` is not 0, else greyed.
void EnableMainMenu(CWnd* view, int enable, int disableOnly);
void ReenableMainMenu(CWnd* view);
