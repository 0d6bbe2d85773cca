/*
 * SolveCubicSpline fills b, c and d in place and also uses them as the working storage of the
 * tridiagonal solve, so their contents only become coefficients at the end. A WvSplineWalker then
 * reads those arrays alongside x and y. It keeps the current interval between calls, so lookups
 * must come in ascending order.
 */
#include "recorder/analysis/channel/cubic_spline.h"

namespace wv::analysis {

int SolveCubicSpline(int n, const double* x, const double* y, double* b, double* c, double* d) {
  if (n < 2 || n > kSplineCapacity) return -1;
  for (int i = 0; i + 1 < n; ++i) {
    if (!(x[i + 1] > x[i])) return -1;
  }
  if (n == 2) {
    b[0] = b[1] = (y[1] - y[0]) / (x[1] - x[0]);
    c[0] = c[1] = d[0] = d[1] = 0.0;
    return 0;
  }
  const int last = n - 1;
  // Tridiagonal system: d holds the intervals, b the diagonal, c the right-hand side.
  d[0] = x[1] - x[0];
  c[1] = (y[1] - y[0]) / d[0];
  for (int i = 1; i < last; ++i) {
    d[i] = x[i + 1] - x[i];
    b[i] = 2.0 * (d[i - 1] + d[i]);
    c[i + 1] = (y[i + 1] - y[i]) / d[i];
    c[i] = c[i + 1] - c[i];
  }
  b[0] = -d[0];
  b[last] = -d[last - 1];
  c[0] = 0.0;
  c[last] = 0.0;
  // With exactly three knots, both end rows keep a zero right-hand side.
  if (n > 3) {
    c[0] = c[2] / (x[3] - x[1]) - c[1] / (x[2] - x[0]);
    c[last] = c[last - 1] / (x[last] - x[last - 2]) - c[last - 2] / (x[last - 1] - x[last - 3]);
    c[0] = c[0] * d[0] * d[0] / (x[3] - x[0]);
    c[last] = -c[last] * d[last - 1] * d[last - 1] / (x[last] - x[last - 3]);
  }
  // Forward elimination comes first, then back substitution; the c values that result are tripled
  // further down into the u² coefficients.
  for (int i = 1; i < n; ++i) {
    const double t = d[i - 1] / b[i - 1];
    b[i] -= t * d[i - 1];
    c[i] -= t * c[i - 1];
  }
  c[last] /= b[last];
  for (int i = last - 1; i >= 0; --i) c[i] = (c[i] - d[i] * c[i + 1]) / b[i];
  b[last] = (y[last] - y[last - 1]) / d[last - 1] + d[last - 1] * (c[last - 1] + 2.0 * c[last]);
  for (int i = 0; i < last; ++i) {
    b[i] = (y[i + 1] - y[i]) / d[i] - d[i] * (c[i + 1] + 2.0 * c[i]);
    d[i] = (c[i + 1] - c[i]) / d[i];
    c[i] = 3.0 * c[i];
  }
  c[last] = 3.0 * c[last];
  // The last knot has no interval of its own; copying the previous d keeps every entry of the
  // array defined.
  d[last] = d[last - 1];
  return 0;
}

bool WvSplineWalker::ValueAt(double t, double* value) {
  if (n_ < 2) return false;
  while (interval_ < n_ - 1 && !(x_[interval_] <= t && t <= x_[interval_ + 1])) ++interval_;
  if (interval_ >= n_ - 1) return false;
  const int i = interval_;
  const double u = t - x_[i];
  *value = ((d_[i] * u + c_[i]) * u + b_[i]) * u + y_[i];
  return true;
}

}  // namespace wv::analysis
