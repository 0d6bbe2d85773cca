// Interpolating cubic spline whose end conditions match the third derivatives of the
// cubics through the first and the last four knots (exact for cubic data), and its
// evaluation by a forward interval search.
#pragma once

namespace wv::analysis {

inline constexpr int kSplineCapacity = 8200;

// Coefficients of S_i(u) = y[i] + b[i] u + c[i] u^2 + d[i] u^3 on [x[i], x[i+1]] for n
// knots with x strictly ascending. Returns 0 when built, -1 when refused: fewer than two
// knots, more than kSplineCapacity, or knots not strictly ascending (a repeated knot gives a
// zero interval the system cannot take).
int SolveCubicSpline(int n, const double* x, const double* y, double* b, double* c, double* d);

// Walks a spline at ascending positions: each lookup searches forward from the interval of
// the previous one.
class WvSplineWalker {
 public:
  WvSplineWalker(int n, const double* x, const double* y, const double* b, const double* c, const double* d)
      : n_(n), x_(x), y_(y), b_(b), c_(c), d_(d) {}
  // Value at t; false when t lies outside [x[0], x[n-1]] or past the knots searched so far.
  bool ValueAt(double t, double* value);

 private:
  int n_;
  const double *x_, *y_, *b_, *c_, *d_;
  int interval_ = 0;
};

}  // namespace wv::analysis
