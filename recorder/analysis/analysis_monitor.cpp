/*
 * Routes each progress percentage to the monitor's bar through one replaceable sender. The default
 * forwards to SendMessage and ignores a null bar, and installing a null sender restores that
 * default.
 */
#include "recorder/analysis/analysis_monitor.h"

#include "platform/window/winuser.h"

namespace wv::analysis {

namespace {
void PlatformSend(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  if (bar) ::SendMessage(bar, message, wParam, lParam);
}

WvProgressSender g_sender = PlatformSend;
}  // namespace

void SetProgressSender(WvProgressSender sender) { g_sender = sender ? sender : PlatformSend; }

void SendProgressPercent(HWND bar, int percent) { g_sender(bar, kWvProgressSetPos, static_cast<WPARAM>(percent), 0); }

}  // namespace wv::analysis
