// The record time of the recording-condition pages as hours, minutes and seconds fields with
// their spin controls: what the analog and the perspiration items pages share.
#pragma once

#include "platform/afx/afxwin.h"
#include "platform/controls/commctrl.h"

namespace wv::bars {

struct RecordTimeParts {
  int hours = 0, minutes = 0, seconds = 0;
  int Total() const { return hours * 3600 + minutes * 60 + seconds; }
  void SetTotal(int total);
  // Enter in a time field: hours outside 0..maxHours and minutes or seconds outside 0..59 go
  // round to the other end; a total under one second becomes 0:00:01.
  void Normalize(int maxHours);
};

// A step of one of the three spins (ids in hours, minutes, seconds order): the parts are read from
// the spin positions, the stepped part goes round (hours 0..maxHours, the others 0..59), and a
// total beyond maxTotal is refused (false, parts as the spins had them). Accepted, the spin is
// moved to the new value.
bool StepRecordTimeSpin(CWnd* page, const NMUPDOWN& step, const int (&spinIds)[3], int maxHours, int maxTotal,
                        RecordTimeParts& parts);

}  // namespace wv::bars
