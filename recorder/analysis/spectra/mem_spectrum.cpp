#include "recorder/analysis/spectra/mem_spectrum.h"

#include <algorithm>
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

namespace {

// 1 / |A(e^(i theta))|^2 of the model polynomial A(z) = 1 + sum_j a_j z^-j.
double InverseModelPower(const double* best, int order, double theta) {
  const double c = std::cos(theta), sn = std::sin(theta);
  double re = 1.0, im = 0.0, pr = 1.0, pi = 0.0;  // sums and e^(-i j theta)
  for (int j = 1; j <= order; ++j) {
    const double nr = pr * c + pi * sn;
    pi = pi * c - pr * sn;
    pr = nr;
    re += best[j] * pr;
    im += best[j] * pi;
  }
  const double d = re * re + im * im;
  return d > 0.0 ? 1.0 / d : 0.0;
}

// A piece whose Simpson error estimate is below this share of its own integral is done,
// whatever the bin's tolerance: a pole next to the unit circle puts the piece's value many
// orders above the bin's sub-grid mean, the tolerance then asks for more digits than the
// model's values hold, and the halving went on to the depth limit on rounding noise alone
// (tens of millions of evaluations for a segment of pure sines). The bins change by less than
// the single-precision rounding of the stored spectra.
constexpr double kPieceRelativeError = 1e-8;

// Model evaluations one part of a bin may take. A segment that is nearly all zeros can give a
// model whose pole sits on the unit circle: the piece holding it never meets any tolerance and
// the halving would go on towards 2^30 pieces (an analysis that never ends). A part that has
// used its share keeps the estimates it has.
constexpr long long kPartEvaluationBudget = 1 << 12;

// Adaptive Simpson integral of 1/|A|^2 over [a, b], fa, fm, fb its values at a, (a+b)/2, b.
// evaluations counts the model evaluations.
double IntegrateModel(const double* best, int order, double a, double b, double fa, double fm, double fb, double whole,
                      double tolerance, int depth, long long& evaluations, long long& budget) {
  const double m = 0.5 * (a + b);
  const double lm = InverseModelPower(best, order, 0.5 * (a + m));
  const double rm = InverseModelPower(best, order, 0.5 * (m + b));
  evaluations += 2;
  budget -= 2;
  const double left = (m - a) / 6.0 * (fa + 4.0 * lm + fm);
  const double right = (b - m) / 6.0 * (fm + 4.0 * rm + fb);
  const double error = left + right - whole;
  if (depth <= 0 || budget <= 0 || std::fabs(error) <= 15.0 * tolerance ||
      std::fabs(error) <= kPieceRelativeError * (left + right))
    return left + right + error / 15.0;
  return IntegrateModel(best, order, a, m, fa, lm, fm, left, 0.5 * tolerance, depth - 1, evaluations, budget) +
         IntegrateModel(best, order, m, b, fm, rm, fb, right, 0.5 * tolerance, depth - 1, evaluations, budget);
}

}  // namespace

long long MemBinMeans(const double* best, int order, double power, double periodSec, const WvFftTables& fft, double* re,
                      double* im, double* spectrum) {
  long long evaluations = 0;
  const int n = fft.Points();
  const int bins = n / 2 + 1;
  const int terms = std::min(order, n - 1);
  const double width = kWvTwoPi / n;
  // The sub-grid values of every bin, and their smallest and largest per bin.
  thread_local double lowest[WvFftTables::kMaxPoints / 2 + 1], highest[WvFftTables::kMaxPoints / 2 + 1];
  for (int k = 0; k < bins; ++k) {
    spectrum[k] = 0.0;
    lowest[k] = HUGE_VAL;
    highest[k] = 0.0;
  }
  for (int s = 0; s < kMemSubBins; ++s) {
    // Offset of this point set from the bin centres: the midpoints of kMemSubBins equal parts
    // of the bin. A(theta_k + delta) is the FFT of a_j e^(-i j delta).
    const double delta = width * ((s + 0.5) / kMemSubBins - 0.5);
    for (int i = 0; i < n; ++i) re[i] = im[i] = 0.0;
    re[0] = 1.0;
    for (int j = 1; j <= terms; ++j) {
      re[j] = best[j] * std::cos(j * delta);
      im[j] = -best[j] * std::sin(j * delta);
    }
    fft.Forward(re, im);
    for (int k = 0; k < bins; ++k) {
      const double d = re[k] * re[k] + im[k] * im[k];
      const double v = d > 0.0 ? 1.0 / d : 0.0;
      spectrum[k] += v;
      lowest[k] = std::min(lowest[k], v);
      highest[k] = std::max(highest[k], v);
    }
  }
  const double numerator = periodSec * power;
  for (int k = 0; k < bins; ++k) {
    double mean = spectrum[k] / kMemSubBins;
    // A peak inside the bin: its width may be far below the sub-grid's spacing, so the bin is
    // integrated adaptively, part by part, to a relative accuracy of about 1e-4.
    if (highest[k] > 2.0 * lowest[k]) {
      const double part = width / kMemSubBins;
      double integral = 0.0;
      for (int s = 0; s < kMemSubBins; ++s) {
        const double a = kWvTwoPi * k / n - 0.5 * width + s * part, b = a + part;
        const double fa = InverseModelPower(best, terms, a), fb = InverseModelPower(best, terms, b);
        const double fm = InverseModelPower(best, terms, 0.5 * (a + b));
        evaluations += 3;
        const double whole = part / 6.0 * (fa + 4.0 * fm + fb);
        long long budget = kPartEvaluationBudget;
        integral += IntegrateModel(best, terms, a, b, fa, fm, fb, whole, 1e-4 * mean * part, 30, evaluations, budget);
      }
      mean = integral / width;
    }
    spectrum[k] = numerator * mean;
  }
  return evaluations;
}

void NormaliseMemBinMeans(double* spectrum, int points, const double* segment, int usedLength) {
  double s = 0.0;
  for (int k = 0; k <= points / 2; ++k) s += spectrum[k];
  double q = 0.0;
  for (int i = 0; i < points; ++i) q += segment[i] * segment[i];
  q /= usedLength > 0 ? usedLength : 1;
  if (q > 0.0 && s > 0.0) {
    const double scale = q / s;
    for (int k = 0; k <= points / 2; ++k) spectrum[k] *= scale;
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
