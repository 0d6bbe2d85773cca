/*
 * Lays out Gabor wavelet levels and computes their powers: level counts and odd kernel lengths
 * spaced between powers of two, the Gaussian-windowed complex kernel and its power factor.
 * GaborLevelPowers and GaborAccumulatePowers both run the same sliding-window routine over kernel
 * arrays of the given length, in double and in float, and differ only in where each window's power
 * goes.
 */
#include "recorder/analysis/spectra/gabor_wavelet.h"

#include <cmath>

#include "recorder/analysis/spectra/fft.h"

namespace wv::analysis {

namespace {
constexpr int kMaxLevels = 300;
// The exponent is clamped to 0..7, so the result is 1..128.
int Pow2(int e) { return 1 << (e < 0 ? 0 : (e > 7 ? 7 : e)); }
}  // namespace

int GaborLevelCount(const WvGaborLayout& g) {
  const long long product = static_cast<long long>(g.octaves) * g.subdivisions + 1;
  // The product is taken in 64 bits, so an overflow of int is detected instead of wrapping.
  if (product < 1 || product > 0x7FFFFFFF) return 1;
  return product > kMaxLevels ? kMaxLevels : static_cast<int>(product);
}

int GaborKernelLength(const WvGaborLayout& g, int level) {
  const int count = GaborLevelCount(g);
  if (level < 0) level = 0;
  if (level > count - 1) level = count - 1;
  const int sub = g.subdivisions > 0 ? g.subdivisions : 1;
  const int q = level / sub, r = level % sub;
  const int o = g.baseLength * Pow2(q) + 1;
  double step = 0.0;
  if (sub > 1) {
    int e = q + 1;
    if (e > g.octaves) e = g.octaves;
    // Lengths within an octave step evenly towards the next octave's base length; the top octave
    // has step 0.
    step = static_cast<double>(g.baseLength * Pow2(e) - o + 1) / sub;
  }
  // Rounding to odd: an even value gains 1, an odd one stays. Defaults: level 0 gives 45, level 41
  // gives 45 + 42 = 87, level 42 gives 89.
  return 2 * ((o + static_cast<int>(r * step)) / 2) + 1;
}

int GaborMaxKernelLength(const WvGaborLayout& g) { return g.baseLength * Pow2(g.octaves) + 1; }

double GaborCentreHz(double cycles, int length, double periodSec) {
  return length > 1 && periodSec > 0.0 ? cycles / ((length - 1) * periodSec) : 0.0;
}

namespace {
double Gaussian(int e, int length, double norm) {
  // Over an odd kernel e runs from -(M-1)/2 to (M-1)/2, so z spans -2.6..2.6.
  const double z = 5.2 * e / (length - 1);
  return std::exp(-z * z / 2.0) / norm;
}
}  // namespace

void BuildGaborKernel(int length, double cycles, double periodSec, double* cosPart, double* sinPart) {
  // Clamped so the (length - 1) divisors are never 0; the output arrays must hold the clamped
  // length.
  if (length < 3) length = 3;
  const double s = std::sqrt((length - 1) * periodSec / kWvTwoPi);
  const double norm = std::sqrt(kWvTwoPi) * s;
  const int half = length / 2;
  for (int n = 0; n < length; ++n) {
    const int e = n - half;
    const double g = Gaussian(e, length, norm);
    const double a = kWvTwoPi * cycles * e / (length - 1);
    cosPart[n] = g * std::cos(a);
    sinPart[n] = -g * std::sin(a);
  }
}

double GaborPowerFactor(int length, double cycles, double periodSec) {
  if (length < 3) length = 3;
  const double s = std::sqrt((length - 1) * periodSec / kWvTwoPi);
  const double norm = std::sqrt(kWvTwoPi) * s;
  const int half = length / 2;
  double sumC2 = 0.0, sumGC2 = 0.0;
  for (int n = 0; n < length; ++n) {
    const int e = n - half;
    const double c = std::cos(kWvTwoPi * cycles * e / (length - 1));
    sumC2 += c * c;
    sumGC2 += Gaussian(e, length, norm) * c * c;
  }
  const double num = sumC2 / length, den = sumGC2 / length;
  // 0 instead of a division by zero when the weighted sum vanishes.
  return den != 0.0 ? (num * num) / (den * den) : 0.0;
}

namespace {

// The powers of `count` windows of `length` values, the first at data[start], each next `step`
// values further: emit(t, 2 E ((re/M)^2 + (im/M)^2)) for window t, re/im the kernel products of
// the window less its mean (kept as a running sum). In the precision of the data.
template <class T, class Emit>
void SlideGaborWindows(const T* data, int start, int length, int step, int count, const T* cosPart, const T* sinPart,
                       T factor, Emit emit) {
  // The kernel sums let the window mean be subtracted once after the products, not from every
  // value.
  T kc = 0, ks = 0;
  for (int n = 0; n < length; ++n) {
    kc += cosPart[n];
    ks += sinPart[n];
  }
  const T* w = data + start;
  T sum = 0;
  for (int n = 0; n < length; ++n) sum += w[n];
  for (int t = 0; t < count; ++t) {
    if (t > 0) {
      // Slide the running sum by step values.
      for (int i = 0; i < step; ++i) sum += w[length + i] - w[i];
      w += step;
    }
    const T m = sum / length;
    T re = 0, im = 0;
    for (int n = 0; n < length; ++n) {
      re += w[n] * cosPart[n];
      im += w[n] * sinPart[n];
    }
    // sum (x - m) k = sum x k - m sum k
    re -= m * kc;
    im -= m * ks;
    const T a = re / length, b = im / length;
    emit(t, T(2) * factor * (a * a + b * b));
  }
}

}  // namespace

void GaborLevelPowers(const double* data, int start, int length, int pitch, int lines, const double* cosPart,
                      const double* sinPart, double factor, double* out) {
  SlideGaborWindows(data, start, length, pitch, lines, cosPart, sinPart, factor,
                    [out](int t, double power) { out[t] = power; });
}

void GaborAccumulatePowers(const float* data, int start, int length, int step, int samples, const float* cosPart,
                           const float* sinPart, float factor, float* sums) {
  // A step of 0 or less would give no window spacing, so nothing is added.
  if (step <= 0) return;
  // One window per step starting inside samples: samples 10, step 4 gives 3 windows at k = 0, 4,
  // 8.
  const int windows = samples > 0 ? (samples + step - 1) / step : 0;
  SlideGaborWindows(data, start, length, step, windows, cosPart, sinPart, factor,
                    [sums, step](int t, float power) { sums[t * step] += power; });
}

}  // namespace wv::analysis
