#include "recorder/analysis/analysis_monitor.h"

#if WV_HAVE_PLATFORM_WINDOW
#include "platform/window/winuser.h"
#endif

namespace wv::analysis {

namespace {
void PlatformSend(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
#if WV_HAVE_PLATFORM_WINDOW
  if (bar) ::SendMessage(bar, message, wParam, lParam);
#else
  (void)bar, (void)message, (void)wParam, (void)lParam;
#endif
}

WvProgressSender g_sender = PlatformSend;
}  // namespace

void SetProgressSender(WvProgressSender sender) { g_sender = sender ? sender : PlatformSend; }

void SendProgressPercent(HWND bar, int percent) { g_sender(bar, kWvProgressSetPos, static_cast<WPARAM>(percent), 0); }

}  // namespace wv::analysis
