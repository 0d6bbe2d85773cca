// The 31 sampling rates (clocks), the thinning tables and the 82-entry time-axis table.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace wv {
inline constexpr int kRateCount = 31;      // clocks 0..30
inline constexpr int kRateSlots = 40;      // room in each table
inline constexpr int kTimeAxisCount = 82;  // 0..80 screen spans, 81 whole record
inline constexpr int kWholeRecordAxis = 81;

// Program-wide constants of one clock.
struct RateInfo {
  const char* name;  // CP932 text exactly as shown
  double hz;
  int maxChannels;
};
const RateInfo& GetRateInfo(int clock);  // clock clamped to 0..30
// Period in ms of a clock (the double nearest to 1000 / Hz).
double RatePeriodMs(int clock);
// Clock index of a period by exact equality; 0 when none matches.
int FindClockOfPeriod(double periodMs);
// Whether a period lies between the shortest and the longest clock's (a loaded file's period
// outside them cannot be any recording's, and would overflow the sample arithmetic).
bool IsPeriodWithinRates(double periodMs);
// Whole-hertz frequency of a clock (fraction dropped).
long long RateWholeHz(int clock);
}  // namespace wv

// The sampling-rate table a condition set carries (40 slots, 31 used).
struct SamplingRateTable {
  int rateCount = 0;
  std::array<std::string, wv::kRateSlots> names;
  std::array<double, wv::kRateSlots> hz{};
  std::array<double, wv::kRateSlots> periodMs{};
  std::array<int, wv::kRateSlots> enabled{};
  std::array<int, wv::kRateSlots> maxChannels{};
};

// Thinning targets per source clock: targets in ascending clock order with their ratios.
struct WvThinningTables {
  int targets[wv::kRateSlots][wv::kRateSlots];  // -1 beyond the list
  int ratios[wv::kRateSlots][wv::kRateSlots];
  int position[wv::kRateSlots][wv::kRateSlots];  // position of target k in source i's list
  int targetCount[wv::kRateSlots];
  int chosenTarget[wv::kRateSlots];
};

// One entry of the time-axis table.
struct TimeAxisEntry {
  const char* name;
  double spanSec;
  double gridSec;
  int minorTicks;
  int labelDecimals;
};

// The program-wide time-axis table; only entry 81 changes at run time.
struct TimeAxisTable {
  std::array<TimeAxisEntry, wv::kTimeAxisCount> entries;
};
TimeAxisTable& GetTimeAxisTable();
// Restores entry 81 to its start values (span 1, grid 1, minor ticks 9, decimals 0).
void ResetWholeRecordTimeAxis();

// Name of a time-axis entry (index clamped to 0..81).
std::string GetTimeAxisName(int index);
// First index 0..80 whose name equals the text exactly; 0 when none (entry 81 is not searched).
int FindTimeAxisIndexByName(std::string_view name);
// Lowest time-axis index allowed for a clock (the clock band minimum).
int TimeAxisMinimumForClock(int clock);

// Perspiration lists.
std::string FormatVKMChannelCount(int index);     // "%1d" of index + 1 clamped to 1..8
int ParseVKMChannelCount(std::string_view text);  // 1..8; 1 when none matches
std::string GetVKMSamplingText(int choice);       // choice clamped to 0..3
int ParseVKMSamplingText(std::string_view text);  // 0..3; 3 when none matches
int ClampVKMTimeAxisIndex(int index);             // 38..80
// Clock of a perspiration sampling choice (0, 1, 3, 4).
int VKMSamplingClock(int choice);
