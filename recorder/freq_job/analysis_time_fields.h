// The analysed time range of the analysis dialogs, shown as hours, minutes, seconds and
// milliseconds with spin buttons and reset buttons; both the frequency analysis dialog and the
// transfer-function dialog hold one (the same control ids, apart from the start milliseconds).
// Both dialogs also fill their lists through one helper here.
#pragma once

#include "platform/controls/afx_controls.h"
#include "platform/dialog/afx_dialog.h"

namespace wv::freqjob {
inline double JoinTime(int h, int m, int s, double ms) { return h * 3600.0 + m * 60.0 + s + ms / 1000.0; }
// Whole seconds (0 for a negative time) split into hours, minutes and seconds; the fraction in ms.
inline void SplitTime(double t, int& h, int& m, int& s, double& ms) {
  const int whole = t > 0.0 ? static_cast<int>(t) : 0;
  h = whole / 3600;
  m = whole % 3600 / 60;
  s = whole % 60;
  ms = (t - whole) * 1000.0;
}

// Fills the list of combo box `id` of `dialog` with the texts text(0) .. text(count - 1), through
// the box's own messages (no object of the box's class need be attached to it).
template <class Text>
void FillComboList(CWnd* dialog, int id, int count, Text text) {
  const HWND box = ::GetDlgItem(dialog->m_hWnd, id);
  if (!box) return;
  ::SendMessage(box, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; ++i)
    ::SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text(i))));
}

// Spin buttons of the start hours, minutes, seconds (1373, 1376, 1374) and of the end (1375,
// 1377, 1378); reset buttons of the start fields 1369 .. 1372 and of the end 1383 .. 1386.
inline constexpr int kStartSpins[3] = {1373, 1376, 1374};
inline constexpr int kEndSpins[3] = {1375, 1377, 1378};

struct AnalysisTimeRange {
  int startH = 0, startM = 0, startS = 0;
  double startMs = 0.0;
  int endH = 0, endM = 0, endS = 0;
  double endMs = 0.0;
  double startSec = 0.0, endSec = 0.0;

  void JoinTimes() {
    startSec = JoinTime(startH, startM, startS, startMs);
    endSec = JoinTime(endH, endM, endS, endMs);
  }
  void SplitTimes() {
    SplitTime(startSec, startH, startM, startS, startMs);
    SplitTime(endSec, endH, endM, endS, endMs);
  }
  // The eight edits: start 1135, 1136, 1137 and `startMsId`, end 1139 .. 1142.
  void ExchangeTimes(CDataExchange* dx, int startMsId);
  // Spin ranges (hours 0 .. 744, minutes and seconds 0 .. 59) and positions from the fields.
  void SetSpins(CWnd* dialog) const;
  // A reset button: its field becomes 0 and the times are joined again.
  void ResetField(UINT id);
  // A spin step with wrap-around; refused (false, nothing changed) when the stepped time would
  // pass `limit`, else the fields and times take it.
  bool StepSpin(UINT id, const NMUPDOWN& step, double limit);

 private:
  // The hours, minutes and seconds spins of the start and of the end, attached by ExchangeTimes.
  CSpinButtonCtrl startSpins_[3], endSpins_[3];
};
}  // namespace wv::freqjob
