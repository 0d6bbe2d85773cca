#include "recorder/analysis/spectra/mem_spectrum.h"

#include <cmath>

namespace wv::analysis {

WvBurgResult BurgEstimate(const double* x, int n, int maxOrder, double* best, WvBurgWork& work) {
  if (n < 1) n = 1;
  if (n > WvBurgWork::kMaxValues) n = WvBurgWork::kMaxValues;
  if (maxOrder > WvBurgWork::kMaxValues) maxOrder = WvBurgWork::kMaxValues;

  double mean = 0.0;
  for (int i = 0; i < n; ++i) mean += x[i];
  mean /= n;
  double p = 0.0;
  for (int i = 0; i < n; ++i) {
    const double v = x[i] - mean;
    work.forward[i] = work.backward[i] = v;
    p += v * v;
  }
  p /= n;

  WvBurgResult result;
  result.order = 1;
  result.power = p;
  for (int i = 0; i <= maxOrder; ++i) best[i] = work.coeffs[i] = 0.0;
  best[0] = work.coeffs[0] = 1.0;
  if (n < 2) return result;
  double bestFpe = (n + 1.0) / (n - 1.0) * p;

  // The final prediction error is defined only for j < n - 1; beyond it the error range
  // is empty anyway, so the search ends there.
  const int lastOrder = maxOrder < n - 2 ? maxOrder : n - 2;
  double* a = work.coeffs;
  double* prev = work.previous;
  for (int j = 1; j <= lastOrder; ++j) {
    // Errors of order j-1 live in forward[i], backward[i-1] for i = j .. n-1.
    double num = 0.0, den = 0.0;
    for (int i = j; i < n; ++i) {
      const double f = work.forward[i], b = work.backward[i - 1];
      num += f * b;
      den += f * f + b * b;
    }
    const double k = den != 0.0 ? -2.0 * num / den : 0.0;
    p = std::fabs(p * (1.0 - k * k));
    for (int i = 1; i < j; ++i) prev[i] = a[i];
    for (int i = 1; i < j; ++i) a[i] = prev[i] + k * prev[j - i];
    a[j] = k;
    // Update from the top so that backward[i-1] is still of order j-1 when read.
    for (int i = n - 1; i >= j; --i) {
      const double f = work.forward[i], b = work.backward[i - 1];
      work.forward[i] = f + k * b;
      work.backward[i] = b + k * f;
    }
    const double fpe = (n + 1.0 + j) / (n - 1.0 - j) * p;
    if (fpe < bestFpe) {
      bestFpe = fpe;
      result.order = j;
      result.power = p;
      for (int i = 1; i <= j; ++i) best[i] = a[i];
      for (int i = j + 1; i <= lastOrder; ++i) best[i] = 0.0;
    }
  }
  return result;
}

void MemSpectrum(const double* best, int order, double power, double periodSec, const WvFftTables& fft, double* re,
                 double* im, double* spectrum) {
  const int n = fft.Points();
  for (int i = 0; i < n; ++i) re[i] = im[i] = 0.0;
  re[0] = 1.0;
  for (int j = 1; j <= order && j < n; ++j) re[j] = best[j];
  fft.Forward(re, im);
  const double numerator = periodSec * power;
  for (int k = 0; k <= n / 2; ++k) {
    const double d = re[k] * re[k] + im[k] * im[k];
    spectrum[k] = d > 0.0 ? numerator / d : 0.0;
  }
}

void NormaliseMemSpectrum(double* spectrum, int points, const double* segment, int usedLength) {
  double s = 0.0;
  for (int k = 0; k <= points / 2; ++k) s += spectrum[k];
  double q = 0.0;
  for (int i = 0; i < points; ++i) q += segment[i] * segment[i];
  q /= usedLength > 0 ? usedLength : 1;
  if (q > 0.0 && s > 0.0) {
    const double scale = q / s;
    for (int k = 1; k <= points / 2; ++k) spectrum[k] *= scale;
  }
}

}  // namespace wv::analysis
