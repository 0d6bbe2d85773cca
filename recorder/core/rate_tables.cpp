/*
 * Holds the fixed sampling-rate table and the time-axis table, and maps between clocks, periods,
 * axis indexes and the texts of the perspiration lists. Lookups by clock or index clamp
 * out-of-range values instead of failing. Parses by text fall back to a fixed default when nothing
 * matches. The time-axis table is built once, on first use, and handed out by reference, so its
 * whole-record entry can be rewritten and reset in place.
 */
#include "recorder/core/rate_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Sorted by rising frequency, so clock 0 is 1Hz and clock 30 is 100KHz. The channel limit stays at
// 16 up to 10KHz and drops to 4 at 96KHz and 100KHz.
constexpr wv::RateInfo kRates[wv::kRateCount] = {
    {"1Hz", 1, 16},        {"2Hz", 2, 16},       {"4Hz", 4, 16},       {"5Hz", 5, 16},       {"10Hz", 10, 16},
    {"20Hz", 20, 16},      {"40Hz", 40, 16},     {"50Hz", 50, 16},     {"100Hz", 100, 16},   {"120Hz", 120, 16},
    {"200Hz", 200, 16},    {"240Hz", 240, 16},   {"400Hz", 400, 16},   {"480Hz", 480, 16},   {"500Hz", 500, 16},
    {"1KHz", 1000, 16},    {"1.5KHz", 1500, 16}, {"2KHz", 2000, 16},   {"3KHz", 3000, 16},   {"4KHz", 4000, 16},
    {"5KHz", 5000, 16},    {"6KHz", 6000, 16},   {"10KHz", 10000, 16}, {"12KHz", 12000, 12}, {"20KHz", 20000, 8},
    {"24KHz", 24000, 8},   {"40KHz", 40000, 8},  {"48KHz", 48000, 6},  {"50KHz", 50000, 6},  {"96KHz", 96000, 4},
    {"100KHz", 100000, 4},
};

// Kept outside the table so that the same values both seed entry 81 and restore it.
constexpr TimeAxisEntry kWholeRecordStart{"全収録時間", 1, 1, 9, 0};

// Spans rise from 0.005 s at index 0 to 86400 s at index 80. Index 38 is the 60 s span.
TimeAxisTable MakeTimeAxisTable() {
  return TimeAxisTable{{{
      {"   5m秒", 0.005, 0.0005, 4, 1},
      {" 10m秒", 0.01, 0.001, 4, 0},
      {" 20m秒", 0.02, 0.002, 1, 0},
      {" 30m秒", 0.03, 0.005, 4, 0},
      {" 40m秒", 0.04, 0.005, 4, 0},
      {" 50m秒", 0.05, 0.01, 4, 0},
      {" 60m秒", 0.06, 0.01, 4, 0},
      {" 70m秒", 0.07, 0.01, 4, 0},
      {" 80m秒", 0.08, 0.01, 4, 0},
      {" 90m秒", 0.09, 0.01, 4, 0},
      {"100m秒", 0.1, 0.01, 4, 0},
      {"200m秒", 0.2, 0.02, 4, 0},
      {"300m秒", 0.3, 0.03, 4, 0},
      {"400m秒", 0.4, 0.04, 4, 0},
      {"500m秒", 0.5, 0.05, 4, 0},
      {"600m秒", 0.6, 0.06, 4, 0},
      {"800m秒", 0.8, 0.08, 4, 0},
      {"1秒", 1, 0.1, 4, 1},
      {"1.2秒", 1.2, 0.2, 3, 1},
      {"1.5秒", 1.5, 0.3, 2, 1},
      {"1.8秒", 1.8, 0.2, 1, 1},
      {"2秒", 2, 0.2, 4, 1},
      {"2.5秒", 2.5, 0.5, 4, 1},
      {"3秒", 3, 0.5, 4, 1},
      {"3.5秒", 3.5, 0.5, 4, 1},
      {"4秒", 4, 0.5, 4, 1},
      {"4.5秒", 4.5, 0.5, 4, 1},
      {"5秒", 5, 0.5, 4, 1},
      {"6秒", 6, 1, 4, 0},
      {"7秒", 7, 1, 4, 0},
      {"8秒", 8, 1, 4, 0},
      {"9秒", 9, 1, 4, 0},
      {"10秒", 10, 1, 4, 0},
      {"15秒", 15, 1.5, 2, 1},
      {"20秒", 20, 2, 4, 0},
      {"30秒", 30, 5, 4, 0},
      {"40秒", 40, 5, 4, 0},
      {"50秒", 50, 5, 4, 0},
      {"60秒", 60, 5, 4, 0},
      {"1分30秒", 90, 10, 4, 0},
      {"2分", 120, 15, 2, 0},
      {"2分30秒", 150, 15, 2, 0},
      {"3分", 180, 20, 4, 0},
      {"3分30秒", 210, 30, 4, 0},
      {"4分", 240, 30, 4, 0},
      {"5分", 300, 30, 4, 0},
      {"6分", 360, 60, 4, 0},
      {"7分", 420, 60, 4, 0},
      {"8分", 480, 60, 4, 0},
      {"9分", 540, 60, 4, 0},
      {"10分", 600, 60, 4, 0},
      {"15分", 900, 90, 2, 0},
      {"20分", 1200, 120, 3, 0},
      {"25分", 1500, 300, 4, 0},
      {"30分", 1800, 300, 4, 0},
      {"35分", 2100, 300, 4, 0},
      {"40分", 2400, 300, 4, 0},
      {"45分", 2700, 300, 4, 0},
      {"50分", 3000, 300, 4, 0},
      {"55分", 3300, 300, 4, 0},
      {"1時間", 3600, 300, 4, 0},
      {"1時間30分", 5400, 600, 4, 0},
      {"2時間", 7200, 600, 4, 0},
      {"2時間30分", 9000, 900, 2, 0},
      {"3時間", 10800, 1800, 2, 0},
      {"3時間30分", 12600, 1800, 2, 0},
      {"4時間", 14400, 1800, 2, 0},
      {"4時間30分", 16200, 1800, 2, 0},
      {"5時間", 18000, 1800, 2, 0},
      {"5時間30分", 19800, 1800, 2, 0},
      {"6時間", 21600, 1800, 2, 0},
      {"7時間", 25200, 3600, 5, 0},
      {"8時間", 28800, 3600, 5, 0},
      {"9時間", 32400, 3600, 1, 0},
      {"10時間", 36000, 3600, 1, 0},
      {"11時間", 39600, 3600, 1, 0},
      {"12時間", 43200, 3600, 1, 0},
      {"15時間", 54000, 5400, 2, 0},
      {"18時間", 64800, 7200, 3, 0},
      {"21時間", 75600, 7200, 3, 0},
      {"24時間", 86400, 7200, 3, 0},
      kWholeRecordStart,
  }}};
}

// Choice i maps through kVKMSamplingClocks to clocks 0, 1, 3 and 4, which the rate table lists as
// 1, 2, 5 and 10Hz, matching these texts.
const char* const kVKMSamplingTexts[4] = {"1Hz  (1000ms)", "2Hz  ( 500ms)", "5Hz  ( 200ms)", "10Hz ( 100ms)"};
constexpr int kVKMSamplingClocks[4] = {0, 1, 3, 4};

int ClampClock(int clock) { return std::clamp(clock, 0, wv::kRateCount - 1); }

}  // namespace

namespace wv {

const RateInfo& GetRateInfo(int clock) { return kRates[ClampClock(clock)]; }

double RatePeriodMs(int clock) { return 1000.0 / kRates[ClampClock(clock)].hz; }

// Exact comparison works because RatePeriodMs always computes the same 1000.0 / hz expression. A
// period worked out any other way can miss and fall back to 0, which looks the same as a real 1Hz
// match.
int FindClockOfPeriod(double periodMs) {
  for (int i = 0; i < kRateCount; ++i) {
    if (RatePeriodMs(i) == periodMs) return i;
  }
  return 0;
}

// With this table the bounds are 0.01 ms (100KHz) and 1000 ms (1Hz). NaN and infinities fail the
// finite test.
bool IsPeriodWithinRates(double periodMs) {
  double shortest = RatePeriodMs(0), longest = RatePeriodMs(0);
  for (int i = 1; i < kRateCount; ++i) {
    shortest = std::min(shortest, RatePeriodMs(i));
    longest = std::max(longest, RatePeriodMs(i));
  }
  return std::isfinite(periodMs) && periodMs >= shortest && periodMs <= longest;
}

long long RateWholeHz(int clock) { return static_cast<long long>(kRates[ClampClock(clock)].hz); }

}  // namespace wv

// Built on the first call and kept for the rest of the program. Callers get a reference they can
// write through.
TimeAxisTable& GetTimeAxisTable() {
  static TimeAxisTable table = MakeTimeAxisTable();
  return table;
}

void ResetWholeRecordTimeAxis() { GetTimeAxisTable().entries[wv::kWholeRecordAxis] = kWholeRecordStart; }

std::string GetTimeAxisName(int index) {
  return GetTimeAxisTable().entries[std::clamp(index, 0, wv::kTimeAxisCount - 1)].name;
}

// Names must match character for character, including the leading spaces some short spans carry.
// Unmatched text gives index 0, the 5 ms span.
int FindTimeAxisIndexByName(std::string_view name) {
  const TimeAxisTable& table = GetTimeAxisTable();
  for (int i = 0; i < wv::kWholeRecordAxis; ++i) {
    if (name == table.entries[i].name) return i;
  }
  return 0;
}

// Examples: clocks 0..3 (1 to 5Hz) start at index 38 (60 s), and clock 7 (50Hz) starts at 27 (5
// s). Clock 22 starts at 2, clocks 23..25 at 1, and clocks past 25 (40KHz and up) allow every span
// from index 0.
int TimeAxisMinimumForClock(int clock) {
  if (clock <= 3) return 38;
  if (clock <= 6) return 32;
  if (clock == 7) return 27;
  if (clock <= 11) return 21;
  if (clock <= 14) return 14;
  if (clock <= 18) return 10;
  if (clock <= 21) return 5;
  if (clock == 22) return 2;
  if (clock <= 25) return 1;
  return 0;
}

// Takes a list index, not a count: index 2 gives "3", and any index above 7 gives "8".
std::string FormatVKMChannelCount(int index) {
  char text[16];
  std::snprintf(text, sizeof text, "%1d", std::clamp(index + 1, 1, 8));
  return text;
}

// Returns the count itself, not the index: "3" gives 3, while FormatVKMChannelCount(2) produced
// it.
int ParseVKMChannelCount(std::string_view text) {
  for (int count = 1; count <= 8; ++count) {
    if (text == FormatVKMChannelCount(count - 1)) return count;
  }
  return 1;
}

std::string GetVKMSamplingText(int choice) { return kVKMSamplingTexts[std::clamp(choice, 0, 3)]; }

int ParseVKMSamplingText(std::string_view text) {
  for (int i = 0; i < 4; ++i) {
    if (text == kVKMSamplingTexts[i]) return i;
  }
  return 3;
}

// Index 38 is the 60 s span and index 80 the 24 h span.
int ClampVKMTimeAxisIndex(int index) { return std::clamp(index, 38, 80); }

int VKMSamplingClock(int choice) { return kVKMSamplingClocks[std::clamp(choice, 0, 3)]; }
