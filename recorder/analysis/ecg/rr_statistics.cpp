/*
 * Computes RR statistics over R-point positions given in samples. Intervals are differences of
 * successive positions and are converted to ms only when the mean and SD are reported.
 * RrLimitSamples turns the derived ms limits back into samples. CountAbnormalRr and the two
 * searches then compare intervals with those samples: an interval is abnormal at or below the
 * lower limit or at or above the upper one.
 */
#include "recorder/analysis/ecg/rr_statistics.h"

#include <algorithm>
#include <cmath>

namespace wv::analysis {
namespace {

// Truncates toward zero: 812.349 becomes 812.34 and -1.239 becomes -1.23.
double CutToHundredths(double v) { return std::trunc(v * 100.0) / 100.0; }

bool IsAbnormal(long long interval, int low, int high) { return interval <= low || interval >= high; }

}  // namespace

bool ComputeRrMeanSd(const std::int32_t* p, int count, double periodMs, double* meanMs, double* sdMs) {
  *meanMs = 0.0;
  *sdMs = 0.0;
  if (count < kRrMinPoints) return false;
  const int intervals = count - 1;
  double sum = 0.0;
  // Differences are taken in double, so large positions cannot overflow.
  for (int i = 1; i < count; ++i) sum += static_cast<double>(p[i]) - p[i - 1];
  const double mean = sum / intervals;
  double squares = 0.0;
  for (int i = 1; i < count; ++i) {
    const double r = static_cast<double>(p[i]) - p[i - 1] - mean;
    squares += r * r;
  }
  const double variance = squares / intervals;
  // A variance that is only rounding noise is reported as SD 0.
  const double sd = variance < 1e-7 ? 0.0 : std::sqrt(variance);
  *meanMs = CutToHundredths(mean * periodMs);
  *sdMs = CutToHundredths(sd * periodMs);
  return true;
}

double DeriveLowerRrLimit(double meanMs, double sdMs, double gain) {
  const double v = meanMs - gain * sdMs;
  // Only an exact 0 escapes the clamp. E.g. mean 800, SD 60 and gain 2 give 680; mean 80, SD 30
  // and gain 2 give 20, which is raised to 50.
  return v == 0.0 ? 0.0 : std::clamp(v, 50.0, 5000.0);
}

double DeriveUpperRrLimit(double meanMs, double sdMs, double gain) {
  const double v = meanMs + gain * sdMs;
  return v == 0.0 ? 0.0 : std::clamp(v, 100.0, 5000.0);
}

int RrLimitSamples(double limitMs, double periodMs) {
  if (periodMs <= 0.0) return 0;
  // Rounds half up for positive values: 680 ms at 2 ms per sample gives 340, and 681 ms gives
  // 340.5 + 0.5, so 341.
  return static_cast<int>(std::trunc(limitMs / periodMs + 0.5));
}

void CountAbnormalRr(const std::int32_t* p, int count, int lowSamples, int highSamples, int* lowCount, int* highCount) {
  *lowCount = 0;
  *highCount = 0;
  if (count < kRrMinPoints) return;
  for (int i = 1; i < count; ++i) {
    const long long r = static_cast<long long>(p[i]) - p[i - 1];
    if (r <= lowSamples) ++*lowCount;
    if (r >= highSamples) ++*highCount;
  }
  *lowCount = std::min(*lowCount, 144000);
  *highCount = std::min(*highCount, 144000);
}

int FindNextAbnormalRr(const std::int32_t* p, int count, int a, int lowSamples, int highSamples) {
  // With a = count - 1 there is no later interval, so the loop does not run and the result is -1.
  if (a < 0 || a >= count) return -1;
  for (int i = a + 1; i < count; ++i) {
    if (IsAbnormal(static_cast<long long>(p[i]) - p[i - 1], lowSamples, highSamples)) return i;
  }
  return -1;
}

int FindPrevAbnormalRr(const std::int32_t* p, int count, int a, int lowSamples, int highSamples) {
  if (a < 0 || a >= count) return -1;
  // From a = 0 only j = 0 is tested, with the interval forced to 0; from any a > 0, j = 0 uses
  // p[1] - p[0].
  for (int j = std::max(a - 1, 0); j >= 0; --j) {
    // At the first R point there is no interval before it: it is taken as 0.
    const long long r = (j + 1 < count && !(j == 0 && a == 0)) ? static_cast<long long>(p[j + 1]) - p[j] : 0;
    if (IsAbnormal(r, lowSamples, highSamples)) return j;
  }
  return -1;
}

}  // namespace wv::analysis
