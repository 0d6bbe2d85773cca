/*
 * Computes periodic window values and places a window of a chosen length in the middle of a zeroed
 * array, returning a power normaliser for spectra.
 */
#include "recorder/analysis/spectra/analysis_window.h"

#include <cmath>

#include "recorder/analysis/spectra/fft.h"

namespace wv::analysis {

double WindowValue(int index, int n, int l) {
  // x = n / l, so n = l would complete a full period; n runs only to l - 1.
  const double x = static_cast<double>(n) / l;
  switch (index) {
    case kWindowHanning: return 0.5 - 0.5 * std::cos(kWvTwoPi * x);
    case kWindowHamming: return 0.54 - 0.46 * std::cos(kWvTwoPi * x);
    case kWindowBlackman: return 0.42 - 0.5 * std::cos(kWvTwoPi * x) + 0.08 * std::cos(kWvFourPi * x);
    case kWindowBartlet:
      // Triangle rising from 0 at n = 0 to 1 at the centre, periodic like the others.
      return 1.0 - std::fabs(2.0 * x - 1.0);
    default: return 1.0;
  }
}

double BuildCentredWindow(int index, int n, int l, double* window) {
  // Example: n = 256 and l = 100 place the window at 78..177. A Hanning window's squares sum to
  // 0.375 * length, giving a normaliser of about 2.67.
  int length = l < 5 ? 5 : l;
  if (length > n) length = n;
  for (int i = 0; i < n; ++i) window[i] = 0.0;
  const int start = (n - length) / 2;
  double sumSquares = 0.0;
  for (int i = 0; i < length; ++i) {
    const double w = WindowValue(index, i, length);
    window[start + i] = w;
    sumSquares += w * w;
  }
  if (index <= kWindowRectangle || index > kWindowBartlet || sumSquares == 0.0) return 1.0;
  return length / sumSquares;
}

}  // namespace wv::analysis
