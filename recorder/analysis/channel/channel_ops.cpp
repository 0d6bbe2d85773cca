/*
 * Single-precision kernels over n-sample records that write into caller arrays: a first
 * difference, a running sum and centred window sums. To turn a float result back into 16-bit
 * samples, call ComputeRescale once on the whole result, then pass each value with its factor to
 * RescaledCount.
 */
#include "recorder/analysis/channel/channel_ops.h"

#include <cmath>

#include "recorder/analysis/sample_convert.h"

namespace wv::analysis {

bool FirstDifference(const float* x, int n, float dtSec, float* r) {
  if (n < 2) return false;
  for (int i = 0; i + 1 < n; ++i) r[i] = (x[i + 1] - x[i]) / dtSec;
  // The last sample repeats the previous difference so the output still holds n values.
  r[n - 1] = r[n - 2];
  return true;
}

bool RunningSum(const float* x, int n, bool rectify, float* s) {
  if (n < 1) return false;
  float acc = 0.0f;
  for (int i = 0; i < n; ++i) {
    acc += rectify ? std::fabs(x[i]) : x[i];
    s[i] = acc;
  }
  return true;
}

bool WindowSums(float* x, int n, int window, bool rectify, float* o) {
  if (window < 1 || n < window) return false;
  if (rectify) {
    for (int i = 0; i < n; ++i) x[i] = std::fabs(x[i]);
  }
  // Take a window of 5 with n of 10, so h is 2. o[0] is 5·x0 and o[1] is 5·(x0+x1+x2)/3. o[2..7]
  // are plain 5-sample sums, o[8] is 5·(x7+x8+x9)/3 and o[9] is 5·x9.
  const int h = window / 2;
  const float scale = static_cast<float>(window);
  o[0] = scale * x[0];
  // Start: centred windows x[0 .. 2k], grown by two samples per step.
  float grow = x[0];
  for (int k = 1; k <= h - 1; ++k) {
    grow += x[2 * k - 1] + x[2 * k];
    o[k] = scale * (grow / static_cast<float>(2 * k + 1));
  }
  // Middle: a sliding window of `window` samples kept as a running sum.
  if (h <= n - h - 1) {
    float run = 0.0f;
    for (int j = 0; j < window; ++j) run += x[j];
    o[h] = run;
    for (int k = h + 1; k <= n - h - 1; ++k) {
      // Adds the sample entering on the right and drops the one leaving on the left, so each
      // middle output costs one addition.
      run += x[k - h + window - 1] - x[k - h - 1];
      o[k] = run;
    }
  }
  // End: centred windows x[2k-n+1 .. n-1], shrinking toward the last sample.
  if (n >= 2) {
    float shrink = x[n - 1];
    for (int k = n - 2; k >= n - h && k >= 1; --k) {
      shrink += x[2 * k - n + 1] + x[2 * k - n + 2];
      o[k] = scale * (shrink / static_cast<float>(2 * (n - 1 - k) + 1));
    }
  }
  o[n - 1] = scale * x[n - 1];
  return true;
}

float MaxAbs(const float* r, int n) {
  if (n < 1) return 0.0f;
  float lo = r[0], hi = r[0];
  for (int i = 1; i < n; ++i) {
    if (r[i] < lo) lo = r[i];
    if (r[i] > hi) hi = r[i];
  }
  return std::fabs(lo) > std::fabs(hi) ? std::fabs(lo) : std::fabs(hi);
}

WvRescale ComputeRescale(const float* r, int n, float u) {
  WvRescale s;
  s.maxAbs = MaxAbs(r, n);
  if (s.maxAbs > 0.0f) {
    // The 1.024 leaves headroom: with u of 1, the largest magnitude M maps to 32768/1.024, which
    // is 32000 counts rather than full scale.
    s.fullScale = s.maxAbs * u * 1.024f;
    s.factor = 32768.0f / s.fullScale;
  } else {
    s.fullScale = s.maxAbs * u;
    // An all-zero result gets a zero factor, so every rescaled count becomes 0.
    s.factor = 0.0f;
  }
  return s;
}

std::int16_t RescaledCount(float v, float factor) {
  const float counts = v * factor;
  return TruncToInt16(static_cast<double>(counts));
}

}  // namespace wv::analysis
