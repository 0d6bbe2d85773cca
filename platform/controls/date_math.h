// Calendar arithmetic of the date controls (proleptic Gregorian, years 1601 to 9999).
#pragma once

#include "platform/base/wintypes.h"

namespace wv::ctl::date {

bool IsLeap(int year);
int DaysIn(int year, int month);
// 0 Sunday .. 6 Saturday.
int DayOfWeek(int year, int month, int day);
// The date `days` days after (or before) the given one, with its day of the week.
SYSTEMTIME AddDays(int year, int month, int day, int days);

}  // namespace wv::ctl::date
