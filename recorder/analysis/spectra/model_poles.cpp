#include "recorder/analysis/spectra/model_poles.h"

#include <algorithm>
#include <cmath>

namespace wv::analysis {

namespace {

using Complex = std::complex<double>;

constexpr int kSweeps = 40;
constexpr double kSettledStep = 1e-12;

// p(z) and p'(z) of the monic polynomial z^m + c[1] z^(m-1) + ... + c[m].
void EvaluateMonic(const double* c, int m, Complex z, Complex& value, Complex& slope) {
  value = 1.0;
  slope = 0.0;
  for (int j = 1; j <= m; ++j) {
    slope = slope * z + value;
    value = value * z + c[j];
  }
}

}  // namespace

bool FindModelPoles(const double* coeffs, int m, Complex* roots) {
  if (m <= 0) return true;
  // Start on a circle of the roots' geometric mean radius, off the real axis so that
  // conjugate pairs separate from the first sweep.
  const double radius = std::clamp(std::pow(std::max(std::fabs(coeffs[m]), 1e-300), 1.0 / m), 0.5, 1.0);
  for (int k = 0; k < m; ++k) roots[k] = std::polar(radius, 2.0 * M_PI * (k + 0.25) / m + 0.4);
  for (int sweep = 0; sweep < kSweeps; ++sweep) {
    bool settled = true;
    for (int k = 0; k < m; ++k) {
      Complex value, slope;
      EvaluateMonic(coeffs, m, roots[k], value, slope);
      if (value == 0.0) continue;
      const Complex ratio = value / slope;
      Complex repulsion = 0.0;
      for (int j = 0; j < m; ++j)
        if (j != k) repulsion += 1.0 / (roots[k] - roots[j]);
      const Complex step = ratio / (1.0 - ratio * repulsion);
      if (!std::isfinite(step.real()) || !std::isfinite(step.imag())) return false;
      roots[k] -= step;
      if (std::abs(step) > kSettledStep * std::max(std::abs(roots[k]), 1e-3)) settled = false;
    }
    if (settled) break;
  }
  return true;
}

}  // namespace wv::analysis
