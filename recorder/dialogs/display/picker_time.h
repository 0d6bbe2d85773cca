// Date and time pickers against stored counts of seconds since 1970: the pickers show local
// time, and a date from one picker and the time of day from another make one moment again.
#pragma once

#include <cstdint>

#include "recorder/core/wave_header.h"

#include "platform/base/systime.h"

namespace wv::bars {
// Local date and time of a count of seconds since 1970.
SYSTEMTIME LocalSystemTime(std::int64_t seconds);
// Seconds since 1970 of the date of `date` at the time of day of `time` (local time, daylight
// saving as the system decides); `old` when that moment does not fit 32 bits.
std::int64_t LocalSeconds(const SYSTEMTIME& date, const SYSTEMTIME& time, std::int64_t old);
}  // namespace wv::bars
