/*
 * Helpers for wave editing: removing the straight line between a section's end samples from 16-bit
 * data, linearly resampling a double array in place, and fitting a least-squares line over an
 * index range.
 */
#include "recorder/analysis/channel/wave_edit.h"

#include <cmath>

#include "recorder/analysis/sample_convert.h"

namespace wv::analysis {

// Subtracts the line through the section's first and last samples and adds reference, so both end
// points land on reference, with the sum saturated to 16 bits. For b of 10, c of 14 and ends of
// 100 and 140 with reference 0, g is 10 and h is 0, so both ends become 0.
bool RemoveTwoPointLineRun(std::int16_t* section, int b, int c, int reference, bool includeEnd) {
  if (b < 0 || c < 0 || c - b < 3) return false;
  const double e = section[0];
  const double f = section[c - b];
  const double span = static_cast<double>(c) - b;
  const double g = (f - e) / span;
  const double h = (e * c - f * b) / span;
  // When includeEnd is false, the last sample is left unchanged.
  const int end = includeEnd ? c : c - 1;
  for (int k = b; k <= end; ++k) {
    const long long line = TruncToInt32(k * g + h);
    std::int16_t& sample = section[k - b];
    sample = SaturateToInt16(static_cast<long long>(sample) + reference - line);
  }
  return true;
}

// Stretches or squeezes n values in v to m values, written back into v, so v must hold at most
// max(m, n). All slopes and intercepts are computed before any value is overwritten. For the
// values 0, 10, 20 resampled to m of 5, r is 2 and the result is 0, 5, 10, 15, 20.
bool ResampleLinear(int m, int n, double* v, double* slope, double* intercept) {
  if (m == n || m == 1 || m < 1 || n < 1 || n > kResampleMaxIntervals + 1) return false;
  if (n == 1) {
    for (int g = 1; g < m; ++g) v[g] = v[0];
    return true;
  }
  const double r = static_cast<double>(m - 1) / (n - 1);
  for (int k = 0; k + 1 < n; ++k) {
    slope[k] = (v[k + 1] - v[k]) / r;
    // Chosen so that segment k passes through v[k] at g = k·r and through v[k+1] at g = (k+1)·r.
    intercept[k] = (k + 1) * v[k] - k * v[k + 1];
  }
  for (int g = 0; g + 1 < m; ++g) {
    int j = static_cast<int>(g / r);
    if (j > n - 2) j = n - 2;
    v[g] = g * slope[j] + intercept[j];
  }
  v[m - 1] = (m - 1) * slope[n - 2] + intercept[n - 2];
  return true;
}

bool FitLine(int first, int last, const double* x, const double* y, double* slope, double* intercept) {
  double sxx = 0.0, sxy = 0.0, sx = 0.0, sy = 0.0;
  for (int k = first; k <= last; ++k) {
    sxx += x[k] * x[k];
    sxy += x[k] * y[k];
    sx += x[k];
    sy += y[k];
  }
  const double n = static_cast<double>(last - first + 1);
  const double det = n * sxx - sx * sx;
  // Refuses a near-zero determinant, which arises when the x values in the range do not vary or
  // when a NaN is present.
  if (!(det > 1e-6)) return false;
  *slope = (n * sxy - sy * sx) / det;
  *intercept = (sxx * sy - sxy * sx) / det;
  return true;
}

}  // namespace wv::analysis
