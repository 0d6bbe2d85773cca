// Maximum entropy spectrum: Burg's recursion with the model order chosen by the final
// prediction error, and the all-pole power spectrum of the chosen model.
#pragma once

#include "recorder/analysis/spectra/fft.h"

namespace wv::analysis {

struct WvBurgWork {
  static constexpr int kMaxValues = 2048;
  double forward[kMaxValues];
  double backward[kMaxValues];
  double coeffs[kMaxValues + 1];
  double previous[kMaxValues + 1];
};

struct WvBurgResult {
  int order = 1;       // chosen model order
  double power = 0.0;  // prediction-error power of the chosen order
};

// Burg estimate of the n values x (n clamped to 1..kMaxValues; the mean is removed first).
// Orders 1..maxOrder are searched; an order is only taken while its final prediction error
// (n+1+j)/(n-1-j)*P_j is defined (j < n-1). best[1..order] receives the chosen coefficients
// (best[0] = 1); best needs maxOrder+1 values and maxOrder is limited to kMaxValues.
WvBurgResult BurgEstimate(const double* x, int n, int maxOrder, double* best, WvBurgWork& work);

// All-pole spectrum at bins k = 0..N/2 of an N-point grid (theta_k = 2pi k/N):
// spectrum[k] = periodSec * power / |1 + sum_j a_j e^(-i j theta_k)|^2. The polynomial is
// evaluated with the FFT tables (re/im are N-value scratch arrays).
void MemSpectrum(const double* best, int order, double power, double periodSec, const WvFftTables& fft, double* re,
                 double* im, double* spectrum);

// The all-pole spectrum as bins of width 2pi/N: bin k = 0..N/2 holds the spectrum's mean
// over theta_k - pi/N .. theta_k + pi/N, taken on kMemSubBins evenly spaced points inside the
// bin (each point set evaluated with one N-point FFT of the modulated coefficients). The
// orders the final prediction error picks make peaks narrower than a bin, which samples at the
// bin centres miss or overstate; the bin means keep each band's power. Returns the number of
// single-point model evaluations the bins with a peak took.
inline constexpr int kMemSubBins = 32;
long long MemBinMeans(const double* best, int order, double power, double periodSec, const WvFftTables& fft, double* re,
                      double* im, double* spectrum);

// Scales bins `firstScaledBin`..N/2 by Q / S, where S is the sum of bins 0..N/2 and Q the mean
// square of the prepared segment: Q = sum(segment[0..N-1]^2) / L.
void ScaleToSegmentMeanSquare(double* spectrum, int points, const double* segment, int usedLength, int firstScaledBin);

// Scales bins 0..N/2 alike so that the spectrum's sum equals the segment's mean square.
inline void NormaliseMemBinMeans(double* spectrum, int points, const double* segment, int usedLength) {
  ScaleToSegmentMeanSquare(spectrum, points, segment, usedLength, 0);
}

// Scales bins 1..N/2 by the same factor; bin 0 keeps its value.
inline void NormaliseMemSpectrum(double* spectrum, int points, const double* segment, int usedLength) {
  ScaleToSegmentMeanSquare(spectrum, points, segment, usedLength, 1);
}

}  // namespace wv::analysis
