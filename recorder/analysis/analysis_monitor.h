// The operation monitor as the analysis runs see it: captions, counters and the progress
// bar that receives the percentage as message 1026 (PBM_SETPOS).
#pragma once

#include "platform/base/wintypes.h"

namespace wv::analysis {

class WvAnalysisMonitor {
 public:
  virtual ~WvAnalysisMonitor() = default;
  virtual void SetTitle(const char* text) = 0;
  virtual void SetCaptions(const char* first, const char* second) = 0;
  virtual void SetCounters(int first, int second, int total) = 0;
  virtual int Total() const = 0;
  virtual int LastPercent() const = 0;
  virtual void SetLastPercent(int percent) = 0;
  virtual HWND ProgressBar() const = 0;
  // Asked between two segments of a run: true when the user stopped it, and the run ends
  // there without a result.
  virtual bool StopRequested() { return false; }
};

// Progress message of the monitor's bar: PBM_SETPOS (WM_USER + 2), percentage in wParam.
inline constexpr UINT kWvProgressSetPos = 1026;

// Sends the percentage to the progress bar. The sender defaults to the platform's
// SendMessage; tests install their own.
using WvProgressSender = void (*)(HWND bar, UINT message, WPARAM wParam, LPARAM lParam);
void SetProgressSender(WvProgressSender sender);
void SendProgressPercent(HWND bar, int percent);

}  // namespace wv::analysis
