/*
 * Converts between seconds-since-1970 counts and the SYSTEMTIME values that date and time pickers
 * use. localtime_r is used in one direction and wv::MakeLocalStamp in the other, both in local
 * time.
 */
#include "recorder/dialogs/display/picker_time.h"

#include <ctime>

namespace wv::bars {
SYSTEMTIME LocalSystemTime(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  SYSTEMTIME st{};
  // If localtime_r fails, an all-zero SYSTEMTIME is returned. The milliseconds field stays 0 in
  // every case.
  if (!localtime_r(&t, &local)) return st;
  st.wYear = static_cast<WORD>(local.tm_year + 1900);
  st.wMonth = static_cast<WORD>(local.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(local.tm_wday);
  st.wDay = static_cast<WORD>(local.tm_mday);
  st.wHour = static_cast<WORD>(local.tm_hour);
  st.wMinute = static_cast<WORD>(local.tm_min);
  st.wSecond = static_cast<WORD>(local.tm_sec);
  return st;
}

std::int64_t LocalSeconds(const SYSTEMTIME& date, const SYSTEMTIME& time, std::int64_t old) {
  std::int32_t stamp = 0;
  if (!wv::MakeLocalStamp(date.wYear, date.wMonth, date.wDay, time.wHour, time.wMinute, time.wSecond, stamp))
    return old;
  // The stamp's 32 bits are widened as unsigned before being returned as 64 bits.
  return static_cast<std::uint32_t>(stamp);
}
}  // namespace wv::bars
