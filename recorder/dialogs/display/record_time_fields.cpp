/*
 * Splits a record time into hours, minutes and seconds fields, wraps a field that leaves its range
 * round to the other end, and applies one spin-control step to those fields. Stepping re-reads all
 * three parts from the spins and refuses a step whose total would pass a maximum.
 */
#include "recorder/dialogs/display/record_time_fields.h"

#include <algorithm>

namespace wv::bars {

// Negative totals count as zero; 3725 gives 1 hour, 2 minutes, 5 seconds.
void RecordTimeParts::SetTotal(int total) {
  total = std::max(total, 0);
  hours = total / 3600;
  minutes = total / 60 % 60;
  seconds = total % 60;
}

void RecordTimeParts::Normalize(int maxHours) {
  if (hours < 0) hours = maxHours;
  if (hours > maxHours) hours = 0;
  if (minutes < 0) minutes = 59;
  if (minutes > 59) minutes = 0;
  if (seconds < 0) seconds = 59;
  if (seconds > 59) seconds = 0;
  // The minimum is checked after the wrapping, so 0:00:60 wraps to 0:00:00 and then becomes
  // 0:00:01.
  if (Total() < 1) SetTotal(1);
}

bool StepRecordTimeSpin(CWnd* page, const NMUPDOWN& step, const int (&spinIds)[3], int maxHours, int maxTotal,
                        RecordTimeParts& parts) {
  const auto position = [page](int spin) {
    return static_cast<int>(::SendMessage(::GetDlgItem(page->m_hWnd, spin), UDM_GETPOS32, 0, 0));
  };
  parts.hours = position(spinIds[0]);
  parts.minutes = position(spinIds[1]);
  parts.seconds = position(spinIds[2]);
  const int id = static_cast<int>(step.hdr.idFrom);
  // Any id other than the hours and minutes spins is taken as the seconds spin.
  const int which = id == spinIds[0] ? 0 : id == spinIds[1] ? 1 : 2;
  const int top = which == 0 ? maxHours : 59;
  int* part = which == 0 ? &parts.hours : which == 1 ? &parts.minutes : &parts.seconds;
  const int before = *part;
  // Minutes at 59 stepped by +1 gives 60, which wraps to 0 without carrying into the hours.
  int value = step.iPos + step.iDelta;
  if (value < 0) value = top;
  if (value > top) value = 0;
  *part = value;
  // On refusal the stepped part gets back its read value and UDM_SETPOS32 is not sent.
  if (parts.Total() > maxTotal) {
    *part = before;
    return false;
  }
  ::SendMessage(::GetDlgItem(page->m_hWnd, id), UDM_SETPOS32, 0, value);
  return true;
}

}  // namespace wv::bars
