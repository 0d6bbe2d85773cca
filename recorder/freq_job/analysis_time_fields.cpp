/*
 * Binds the time range's hour, minute, second and millisecond fields to the dialog edits and
 * spins, and keeps the joined start and end seconds in step with them. ExchangeTimes must run
 * before StepSpin, because it attaches the spin controls that StepSpin reads through. SetSpins
 * pushes ranges and positions from the fields to the spins. ResetField and StepSpin each change
 * one field and then rejoin both times.
 */
#include "recorder/freq_job/analysis_time_fields.h"

#include <algorithm>

#include "platform/controls/commctrl.h"
#include "recorder/bars/time_spin_controls.h"

namespace wv::freqjob {

void AnalysisTimeRange::ExchangeTimes(CDataExchange* dx, int startMsId) {
  DDX_Text(dx, 1135, startH);
  DDX_Text(dx, 1136, startM);
  DDX_Text(dx, 1137, startS);
  DDX_Text(dx, startMsId, startMs);
  DDX_Text(dx, 1139, endH);
  DDX_Text(dx, 1140, endM);
  DDX_Text(dx, 1141, endS);
  DDX_Text(dx, 1142, endMs);
  for (int k = 0; k < 3; ++k) {
    DDX_Control(dx, kStartSpins[k], startSpins_[k]);
    DDX_Control(dx, kEndSpins[k], endSpins_[k]);
  }
}

void AnalysisTimeRange::SetSpins(CWnd* dialog) const {
  const int start[3] = {startH, startM, startS}, end[3] = {endH, endM, endS};
  for (int k = 0; k < 3; ++k) {
    const int upper = k == 0 ? wv::app::kMaxSpinHours : 59;
    for (const auto& [id, position] : {std::pair{kStartSpins[k], start[k]}, std::pair{kEndSpins[k], end[k]}})
      if (CWnd* spin = dialog->GetDlgItem(id)) {
        spin->SendMessage(UDM_SETRANGE32, 0, upper);
        spin->SendMessage(UDM_SETPOS32, 0, position);
      }
  }
}

void AnalysisTimeRange::ResetField(UINT id) {
  switch (id) {
    case 1369: startH = 0; break;
    case 1370: startM = 0; break;
    case 1371: startS = 0; break;
    case 1372: startMs = 0.0; break;
    case 1383: endH = 0; break;
    case 1384: endM = 0; break;
    case 1385: endS = 0; break;
    // Any id outside the listed cases, 1386 among them, clears the end milliseconds.
    default: endMs = 0.0; break;
  }
  JoinTimes();
}

bool AnalysisTimeRange::StepSpin(UINT id, const NMUPDOWN& step, double limit) {
  const bool start = std::find(kStartSpins, kStartSpins + 3, static_cast<int>(id)) != kStartSpins + 3;
  const int* spins = start ? kStartSpins : kEndSpins;
  const int which = static_cast<int>(std::find(spins, spins + 3, static_cast<int>(id)) - spins);
  int h = 0, m = 0, s = 0;
  CSpinButtonCtrl* controls = start ? startSpins_ : endSpins_;
  ReadTimeSpinControls(which, step.iPos, step.iDelta, &controls[0], &controls[1], &controls[2], &h, &m, &s);
  // The check joins the stepped h, m, s with the current milliseconds of that end: stepping the
  // start to 0 h 1 m 0 s with 500 ms tests 60.5 s against limit.
  if (JoinTime(h, m, s, start ? startMs : endMs) > limit) return false;
  (start ? startH : endH) = h, (start ? startM : endM) = m, (start ? startS : endS) = s;
  JoinTimes();
  return true;
}

}  // namespace wv::freqjob
