#include "recorder/analysis/spectra/mem_spectrum.h"

#include "platform/base/cpu_features.h"
#include "recorder/analysis/spectra/model_poles.h"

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

// 1 / |A(e^(i theta))|^2 of the model polynomial A(z) = 1 + sum_j a_j z^-j at kLanes angles.
// The sum for one angle is a chain of dependent steps; the lanes' chains run side by side.
template <int kLanes>
__attribute__((always_inline)) inline void InverseModelPowerLanes(const double* __restrict best, int order,
                                                                  const double* theta, double* out) {
  double c[kLanes], sn[kLanes], re[kLanes], im[kLanes], pr[kLanes], pi[kLanes];
  for (int l = 0; l < kLanes; ++l) {
    c[l] = std::cos(theta[l]);
    sn[l] = std::sin(theta[l]);
    re[l] = pr[l] = 1.0;  // sums and e^(-i j theta)
    im[l] = pi[l] = 0.0;
  }
  for (int j = 1; j <= order; ++j) {
    for (int l = 0; l < kLanes; ++l) {
      const double nr = pr[l] * c[l] + pi[l] * sn[l];
      pi[l] = pi[l] * c[l] - pr[l] * sn[l];
      pr[l] = nr;
      re[l] += best[j] * pr[l];
      im[l] += best[j] * pi[l];
    }
  }
  for (int l = 0; l < kLanes; ++l) {
    const double d = re[l] * re[l] + im[l] * im[l];
    out[l] = d > 0.0 ? 1.0 / d : 0.0;
  }
}

// The values at count angles, four, two or one at a time.
__attribute__((always_inline)) inline void InverseModelPowersBody(const double* best, int order, const double* theta,
                                                                  double* out, int count) {
  int i = 0;
  for (; i + 4 <= count; i += 4) InverseModelPowerLanes<4>(best, order, theta + i, out + i);
  for (; i + 2 <= count; i += 2) InverseModelPowerLanes<2>(best, order, theta + i, out + i);
  for (; i < count; ++i) InverseModelPowerLanes<1>(best, order, theta + i, out + i);
}

// Built for processors with AVX2 and for any x86-64; neither build fuses a multiplication with
// its addition, so both give the same values.
__attribute__((target("avx2"))) void InverseModelPowersAvx2(const double* best, int order, const double* theta,
                                                            double* out, int count) {
  InverseModelPowersBody(best, order, theta, out, count);
}

void InverseModelPowersPlain(const double* best, int order, const double* theta, double* out, int count) {
  InverseModelPowersBody(best, order, theta, out, count);
}

void InverseModelPowers(const double* best, int order, const double* theta, double* out, int count) {
  if (HasAvx2()) {
    InverseModelPowersAvx2(best, order, theta, out, count);
  } else {
    InverseModelPowersPlain(best, order, theta, out, count);
  }
}

// A piece whose Simpson error estimate is below this share of its own integral is done,
// whatever the bin's tolerance: a pole next to the unit circle puts the piece's value many
// orders above the bin's sub-grid mean, the tolerance then asks for more digits than the
// model's values hold, and the halving went on to the depth limit on rounding noise alone
// (tens of millions of evaluations for a segment of pure sines).
constexpr double kPieceRelativeError = 1e-8;

// Model evaluations one starting piece may take. A segment that is nearly all zeros or an exactly
// repeating pulse train gives a model whose values near its poles are rounding noise: no
// tolerance is ever met there and the halving would go on towards 2^30 pieces. A piece that has
// used its share keeps the estimates it has.
constexpr long long kPieceEvaluationBudget = 1 << 8;

// Equal starting pieces of an integral, so that no first estimate is taken on five points that
// happen to agree: a bin's own width, and the longer range of the variable around a pole.
constexpr int kBinPieces = 4;
constexpr int kPolePieces = 8;

// Adaptive Simpson integral over [a, b] of g (g(x, y, n) fills y[0..n-1] with the values at
// x[0..n-1]), ga, gm, gb its values at a, (a+b)/2, b. A piece is done when its error estimate is
// below relative * its integral. evaluations counts the values taken.
template <class Integrand>
double IntegrateAdaptively(const Integrand& g, double a, double b, double ga, double gm, double gb, double whole,
                           int depth, long long& evaluations, long long& budget) {
  const double m = 0.5 * (a + b);
  const double x[2] = {0.5 * (a + m), 0.5 * (m + b)};
  double y[2];
  g(x, y, 2);
  evaluations += 2;
  budget -= 2;
  const double left = (m - a) / 6.0 * (ga + 4.0 * y[0] + gm);
  const double right = (b - m) / 6.0 * (gm + 4.0 * y[1] + gb);
  const double error = left + right - whole;
  if (depth <= 0 || budget <= 0 || std::fabs(error) <= kPieceRelativeError * std::fabs(left + right))
    return left + right + error / 15.0;
  return IntegrateAdaptively(g, a, m, ga, y[0], gm, left, depth - 1, evaluations, budget) +
         IntegrateAdaptively(g, m, b, gm, y[1], gb, right, depth - 1, evaluations, budget);
}

// The integral of g over [a, b] from kPieces equal pieces, each refined adaptively.
template <int kPieces, class Integrand>
double IntegrateInPieces(const Integrand& g, double a, double b, long long& evaluations) {
  constexpr int kPoints = 2 * kPieces + 1;
  double x[kPoints], y[kPoints];
  const double step = (b - a) / (2 * kPieces);
  for (int i = 0; i < kPoints; ++i) x[i] = i + 1 == kPoints ? b : a + i * step;
  g(x, y, kPoints);
  evaluations += kPoints;
  double integral = 0.0;
  for (int i = 0; i + 2 < kPoints; i += 2) {
    long long budget = kPieceEvaluationBudget;
    const double whole = (x[i + 2] - x[i]) / 6.0 * (y[i] + 4.0 * y[i + 1] + y[i + 2]);
    integral += IntegrateAdaptively(g, x[i], x[i + 2], y[i], y[i + 1], y[i + 2], whole, 50, evaluations, budget);
  }
  return integral;
}

// A pole at angle phi and distance delta from the unit circle makes 1/|A|^2 a peak of about
// c / ((theta - phi)^2 + delta^2) times a smooth factor. Poles this much nearer the circle than
// a bin is wide make peaks that plain pieces of the bin resolve only with very many values.
struct WvNearPole {
  double angle;
  double halfWidth;
};
constexpr double kNearShare = 1.0 / kMemSubBins;
// The half-width taken for a pole on the circle (rounding can put it there): the integral of
// such a pole's peak is then the model's value at that width, not infinite.
constexpr double kNarrowestHalfWidth = 1e-13;

// With theta = phi + delta sinh s the peak's factor 1/((theta - phi)^2 + delta^2) times
// dtheta/ds = delta cosh s is 1/(delta cosh s): the integrand falls off smoothly over the
// peak's tails instead of in a spike, and the factor the other poles contribute varies over a
// few units of s, so adaptive Simpson meets a tight tolerance in a few dozen values.
double IntegrateAroundPole(const double* best, int order, double c, double d, WvNearPole pole, long long& evaluations) {
  const double delta = pole.halfWidth;
  const auto g = [&](const double* s, double* y, int n) {
    double theta[kPolePieces * 2 + 1];
    for (int i = 0; i < n; ++i) theta[i] = pole.angle + delta * std::sinh(s[i]);
    InverseModelPowers(best, order, theta, y, n);
    for (int i = 0; i < n; ++i) y[i] *= delta * std::cosh(s[i]);
  };
  return IntegrateInPieces<kPolePieces>(g, std::asinh((c - pole.angle) / delta), std::asinh((d - pole.angle) / delta),
                                        evaluations);
}

// The integral of bin [a, b] holding the near poles' peaks: the bin is cut at each peak (a peak
// just outside is put on the edge) and half-way between neighbouring peaks, and each piece is
// integrated in the variable that flattens the peak at its end.
double BinAroundPoles(const double* best, int order, double a, double b, WvNearPole* poles, int count,
                      long long& evaluations) {
  std::sort(poles, poles + count, [](const WvNearPole& x, const WvNearPole& y) { return x.angle < y.angle; });
  double integral = 0.0;
  double from = a;
  const WvNearPole* previous = nullptr;
  for (int i = 0; i <= count; ++i) {
    const WvNearPole* next = i < count ? &poles[i] : nullptr;
    const double to = next ? std::clamp(next->angle, a, b) : b;
    const double middle = 0.5 * (from + to);
    // [from, middle] belongs to the previous peak, [middle, to] to the next one.
    const WvNearPole* left = previous ? previous : next;
    const WvNearPole* right = next ? next : previous;
    if (middle > from) integral += IntegrateAroundPole(best, order, from, middle, *left, evaluations);
    if (to > middle) integral += IntegrateAroundPole(best, order, middle, to, *right, evaluations);
    from = to;
    previous = next;
  }
  return integral;
}

// The integral of bin [a, b] whose peaks are no narrower than a sixteenth of the bin.
double BinInPieces(const double* best, int order, double a, double b, long long& evaluations) {
  const auto g = [&](const double* x, double* y, int n) { InverseModelPowers(best, order, x, y, n); };
  return IntegrateInPieces<kBinPieces>(g, a, b, evaluations);
}

// The poles whose peaks fall in bin [a, b] or within a bin's width of it: those inside the unit
// circle and outside it alike (rounding can put a pole of a near-perfect prediction outside),
// each a peak of half-width | 1 - |p| |.
int NearPolesOfBin(const std::complex<double>* roots, int m, double a, double b, double width, WvNearPole* out) {
  int count = 0;
  for (int j = 0; j < m; ++j) {
    const double delta = std::max(std::fabs(1.0 - std::abs(roots[j])), kNarrowestHalfWidth);
    if (delta > kNearShare * width) continue;
    double angle = std::arg(roots[j]);
    if (angle < a - width) angle += 2.0 * M_PI;
    if (angle >= a - width && angle <= b + width) out[count++] = {angle, delta};
  }
  return count;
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
  // Bins whose peaks come from poles next to the unit circle are integrated around those
  // poles, the other peaks' bins in plain pieces. The poles are found once a bin needs them.
  thread_local std::complex<double> roots[WvFftTables::kMaxPoints];
  thread_local WvNearPole near[WvFftTables::kMaxPoints];
  int polesKnown = -1;  // not yet looked for
  const double numerator = periodSec * power;
  for (int k = 0; k < bins; ++k) {
    double mean = spectrum[k] / kMemSubBins;
    if (highest[k] > 2.0 * lowest[k]) {
      if (polesKnown < 0) polesKnown = terms < WvFftTables::kMaxPoints && FindModelPoles(best, terms, roots);
      const double a = kWvTwoPi * k / n - 0.5 * width, b = a + width;
      const int count = polesKnown ? NearPolesOfBin(roots, terms, a, b, width, near) : 0;
      const double integral = count > 0 ? BinAroundPoles(best, terms, a, b, near, count, evaluations)
                                        : BinInPieces(best, terms, a, b, evaluations);
      mean = integral / width;
    }
    spectrum[k] = numerator * mean;
  }
  return evaluations;
}

void ScaleToSegmentMeanSquare(double* spectrum, int points, const double* segment, int usedLength, int firstScaledBin) {
  double s = 0.0;
  for (int k = 0; k <= points / 2; ++k) s += spectrum[k];
  double q = 0.0;
  for (int i = 0; i < points; ++i) q += segment[i] * segment[i];
  q /= usedLength > 0 ? usedLength : 1;
  if (q > 0.0 && s > 0.0) {
    const double scale = q / s;
    for (int k = firstScaledBin; k <= points / 2; ++k) spectrum[k] *= scale;
  }
}

}  // namespace wv::analysis
