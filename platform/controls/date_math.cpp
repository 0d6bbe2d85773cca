/*
 * Converts a civil date to a count of days since 1970-01-01 and back, and builds the calendar
 * helpers on that count. AddDays converts, adds and converts back, then takes the day of the week
 * from the new date. Years are counted from March, so the leap day falls at a year's end and needs
 * no special case.
 */
#include "platform/controls/date_math.h"

namespace wv::ctl::date {
namespace {

// Days from 0001-03-01 style civil counting (days since 1970-01-01).
long long DaysFromCivil(int y, int m, int d) {
  // January and February belong to the previous March-based year. A check with 1970-01-01: y 1969,
  // era 4, yoe 369, doy 306, doe 135080, and 4*146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(long long z, int* y, int* m, int* d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(yoe + era * 400 + (*m <= 2));
}

}  // namespace

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysIn(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[(m - 1 + 12) % 12];
}

int DayOfWeek(int y, int m, int d) {
  const long long z = DaysFromCivil(y, m, d);
  // C++ % keeps the dividend's sign, so days before -4 take the second branch. For example, z = -5
  // (1969-12-27) gives 0 % 7 + 6 = 6, Saturday.
  return static_cast<int>(z >= -4 ? (z + 4) % 7 : (z + 5) % 7 + 6);  // 1970-01-01 was a Thursday
}

SYSTEMTIME AddDays(int y, int m, int d, int days) {
  SYSTEMTIME t{};
  int yy = 0, mm = 0, dd = 0;
  CivilFromDays(DaysFromCivil(y, m, d) + days, &yy, &mm, &dd);
  t.wYear = static_cast<WORD>(yy);
  t.wMonth = static_cast<WORD>(mm);
  t.wDay = static_cast<WORD>(dd);
  t.wDayOfWeek = static_cast<WORD>(DayOfWeek(yy, mm, dd));
  return t;
}

}  // namespace wv::ctl::date
