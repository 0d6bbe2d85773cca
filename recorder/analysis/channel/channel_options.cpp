/*
 * Holds fixed tables of channel-operation options, each reached by index-to-value, index-to-text
 * and text-to-index lookups that fall back to a default on a bad index or an unknown text. Time
 * constants are grouped by clock. Differentiation span texts depend on the sampling period, so
 * parsing rebuilds each candidate text and compares.
 */
#include "recorder/analysis/channel/channel_options.h"

#include <cstdio>

namespace wv::analysis {
namespace {

constexpr int kSmoothingPoints[kSmoothingOptionCount] = {5,  7,  9,   15,  19,  21,  25,  31,  41, 51,
                                                         71, 91, 101, 131, 151, 171, 201, 251, 301};
const char* const kSmoothingTexts[kSmoothingOptionCount] = {
    "５点",   "７点",   "９点",     "１５点",   "１９点",   "２１点",   "２５点",   "３１点",   "４１点",  "５１点",
    "７１点", "９１点", "１０１点", "１３１点", "１５１点", "１７１点", "２０１点", "２５１点", "３０１点"};

struct TimeConstGroup {
  double seconds[kTimeConstCount];
  const char* texts[kTimeConstCount];
};
const TimeConstGroup kTimeConstGroups[4] = {
    {{1, 2, 5, 10, 20}, {"1 sec", "2 sec", "5 sec", "10sec", "20sec"}},
    {{0.05, 0.1, 0.3, 0.5, 1.0}, {"0.05sec", "0.1 sec", "0.3 sec", "0.5 sec", "1.0 sec"}},
    {{0.01, 0.02, 0.05, 0.1, 0.2}, {"0.01sec", "0.02sec", "0.05sec", "0.1 sec", "0.2 sec"}},
    {{0.001, 0.002, 0.005, 0.01, 0.02}, {"0.001sec", "0.002sec", "0.005sec", "0.01 sec", "0.02 sec"}},
};

int ClampGroup(int group) { return group < 0 ? 0 : (group > 3 ? 3 : group); }

}  // namespace

int SmoothingPointsOf(int index) {
  // The fallback of 9 points is entry 2, the same entry ParseSmoothingPoints returns for an
  // unknown text.
  if (index < 0 || index >= kSmoothingOptionCount) return 9;
  return kSmoothingPoints[index];
}

std::string SmoothingPointsText(int index) {
  if (index < 0 || index >= kSmoothingOptionCount) return "９点";
  return kSmoothingTexts[index];
}

int ParseSmoothingPoints(std::string_view text) {
  for (int i = 0; i < kSmoothingOptionCount; ++i) {
    if (text == kSmoothingTexts[i]) return i;
  }
  return 2;
}

// The table is ascending, so the first entry at or above the request is the nearest not below it.
// Ten points gives index 3, which is 15 points, and any count above 251 gives index 18.
int SmoothingIndexFromPoints(int points) {
  for (int i = 0; i < kSmoothingOptionCount; ++i) {
    if (kSmoothingPoints[i] >= points) return i;
  }
  return kSmoothingOptionCount - 1;
}

int TimeConstGroupOfClock(int clock) {
  // Clocks up to 7 fall in group 0, 8..21 in group 1, 22..25 in group 2, and all higher clocks in
  // group 3.
  if (clock <= 7) return 0;
  if (clock <= 21) return 1;
  if (clock <= 25) return 2;
  return 3;
}

double TimeConstSeconds(int group, int k) {
  // Here k is clamped, whereas TimeConstText returns an empty string outside 0..4. Both clamp the
  // group to 0..3.
  k = k < 0 ? 0 : (k >= kTimeConstCount ? kTimeConstCount - 1 : k);
  return kTimeConstGroups[ClampGroup(group)].seconds[k];
}

std::string TimeConstText(int group, int k) {
  if (k < 0 || k >= kTimeConstCount) return {};
  return kTimeConstGroups[ClampGroup(group)].texts[k];
}

int ParseTimeConstText(int group, std::string_view text) {
  for (int k = 0; k < kTimeConstCount; ++k) {
    if (text == kTimeConstGroups[ClampGroup(group)].texts[k]) return k;
  }
  return 0;
}

double DiffSpanSeconds(int k, double periodMs) {
  k = k < 0 ? 0 : (k >= kDiffSpanCount ? kDiffSpanCount - 1 : k);
  // A span covers 2k+1 sample periods. At a 1 ms period, k of 2 gives 5 × 0.001 = 0.005 s.
  const float c = static_cast<float>(2 * k + 1);
  return static_cast<double>(c) * (periodMs / 1000.0);
}

std::string DiffSpanText(int clock, int k, double periodMs) {
  const double sec = DiffSpanSeconds(k, periodMs);
  char buf[64];
  // The clock band chooses the decimals and the unit. Clocks up to 3 give 2 decimals in seconds,
  // up to 7 give 3, and up to 14 give 4. Up to 21 gives 2 decimals in milliseconds, and later
  // clocks give 3. The value is left-justified in 8 characters before the unit.
  if (clock <= 3) {
    std::snprintf(buf, sizeof buf, "%-8.2fSEC", sec);
  } else if (clock <= 7) {
    std::snprintf(buf, sizeof buf, "%-8.3fSEC", sec);
  } else if (clock <= 14) {
    std::snprintf(buf, sizeof buf, "%-8.4fSEC", sec);
  } else if (clock <= 21) {
    std::snprintf(buf, sizeof buf, "%-8.2fmSEC", sec * 1000.0);
  } else {
    std::snprintf(buf, sizeof buf, "%-8.3fmSEC", sec * 1000.0);
  }
  return buf;
}

int ParseDiffSpanText(int clock, std::string_view text, double periodMs) {
  for (int k = 0; k < kDiffSpanCount; ++k) {
    // A text made at another clock or period matches no rebuilt text and parses as 0.
    if (text == DiffSpanText(clock, k, periodMs)) return k;
  }
  return 0;
}

}  // namespace wv::analysis
