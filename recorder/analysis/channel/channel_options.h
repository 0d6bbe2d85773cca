// Option lists of the channel operations: smoothing points, integration time constants by
// clock group and differentiation spans by clock. Texts are CP932 bytes.
#pragma once

#include <string>
#include <string_view>

namespace wv::analysis {

inline constexpr int kSmoothingOptionCount = 19;
inline constexpr int kTimeConstCount = 5;
inline constexpr int kDiffSpanCount = 13;

// Points of smoothing entry `index`; 9 for an index outside 0..18.
int SmoothingPointsOf(int index);
// Text of smoothing entry `index` ("５点" .. "３０１点"); "９点" outside 0..18.
std::string SmoothingPointsText(int index);
// Index of a smoothing text; 2 when the text is not in the list.
int ParseSmoothingPoints(std::string_view text);
// First entry whose point count is not below `points`; 18 above 251.
int SmoothingIndexFromPoints(int points);

// Clock group A..D (0..3) of the integration time constants.
int TimeConstGroupOfClock(int clock);
// Time constant k (seconds) of a group; texts; index of a text in the group (0 when absent).
double TimeConstSeconds(int group, int k);
std::string TimeConstText(int group, int k);  // empty outside 0..4
int ParseTimeConstText(int group, std::string_view text);

// Span k (0..12, clamped) in seconds for the sampling period: c_k (single precision)
// times dt in seconds.
double DiffSpanSeconds(int k, double periodMs);
// Text of span k at a clock ("%-8.2fSEC" .. "%-8.3fmSEC").
std::string DiffSpanText(int clock, int k, double periodMs);
// Index of a span text at the clock; 0 when none matches.
int ParseDiffSpanText(int clock, std::string_view text, double periodMs);

}  // namespace wv::analysis
