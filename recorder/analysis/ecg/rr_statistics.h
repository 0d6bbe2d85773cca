// RR-interval statistics over R-point positions (samples): mean and SD, limits derived
// from them, abnormal-interval counts and the search for the next or previous abnormal
// interval.
#pragma once

#include <cstdint>

namespace wv::analysis {

inline constexpr int kRrMinPoints = 7;

// Mean and SD of the intervals p[i] - p[i-1] in ms, each cut to 0.01 ms. With fewer than
// seven points both are 0 and the result is false.
bool ComputeRrMeanSd(const std::int32_t* p, int count, double periodMs, double* meanMs, double* sdMs);

// Limits from mean and SD: lower = mean - gain*SD, upper = mean + gain*SD; a limit that is
// exactly 0 stays 0, others are clamped to 50..5000 ms (lower) or 100..5000 ms (upper).
double DeriveLowerRrLimit(double meanMs, double sdMs, double gain);
double DeriveUpperRrLimit(double meanMs, double sdMs, double gain);

// A limit in ms as samples: trunc(ms / dt + 0.5).
int RrLimitSamples(double limitMs, double periodMs);

// Intervals at or below L samples and at or above G samples; both 0 with fewer than seven
// points.
void CountAbnormalRr(const std::int32_t* p, int count, int lowSamples, int highSamples, int* lowCount, int* highCount);

// Next abnormal interval after search position a: the first i in a+1..count-1 with
// p[i] - p[i-1] <= L or >= G; -1 when none or when a lies outside 0..count-1.
int FindNextAbnormalRr(const std::int32_t* p, int count, int a, int lowSamples, int highSamples);
// Previous one: the first j from max(a-1, 0) down to 0 with p[j+1] - p[j] <= L or >= G
// (at j = a = 0 the interval is taken as 0); -1 when none.
int FindPrevAbnormalRr(const std::int32_t* p, int count, int a, int lowSamples, int highSamples);

}  // namespace wv::analysis
