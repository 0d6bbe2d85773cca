/*
 * Builds a transfer function from paired input and output spectra. Each segment pair's per-bin
 * products are added into six running sums, and the transfer step turns those sums into gain,
 * phase and coherence. All accumulation must be done before the transfer step runs. The sums are
 * only added to, so the caller zeroes them before the first segment.
 */
#include "recorder/analysis/spectra/transfer_function.h"

#include <cmath>

#include "recorder/analysis/spectra/fft.h"

namespace wv::analysis {

void AccumulateCrossSpectra(const double* xr, const double* xi, const double* yr, const double* yi, int bins,
                            double* const acc[6]) {
  for (int k = 0; k < bins; ++k) {
    acc[0][k] += xr[k] * xr[k];
    acc[1][k] += xi[k] * xi[k];
    acc[2][k] += yr[k] * yr[k];
    acc[3][k] += yi[k] * yi[k];
    acc[4][k] += xr[k] * yr[k] + xi[k] * yi[k];
    // Sums 4 and 5 are the real and imaginary parts of the sum of X conj(Y), which gives the
    // numerator of the transfer estimate.
    acc[5][k] += xi[k] * yr[k] - xr[k] * yi[k];
  }
}

void ComputeTransfer(const double* const acc[6], int bins, double* gainDb, double* phaseDeg, double* coherence) {
  // Every output starts at zero, so bin 0 and bins without input power keep zeros unless set
  // below.
  for (int k = 0; k < bins; ++k) gainDb[k] = phaseDeg[k] = coherence[k] = 0.0;
  if (bins <= 0) return;
  coherence[0] = 1.0;
  for (int k = 1; k < bins; ++k) {
    const double gxx = acc[0][k] + acc[1][k];
    const double gyy = acc[2][k] + acc[3][k];
    const double c = acc[4][k], q = acc[5][k];
    double hr = 0.0, hi = 0.0;
    if (gxx > 0.0) {
      hr = c / gxx;
      hi = q / gxx;
    }
    const double mag2 = hr * hr + hi * hi;
    // The gain is 20 log10 |H|, so |H| = 0.1 gives -20 dB. A zero magnitude is reported as -200 dB
    // instead of minus infinity.
    gainDb[k] = mag2 > 0.0 ? 20.0 * std::log10(std::sqrt(mag2)) : -200.0;
    if (hr != 0.0) {
      phaseDeg[k] = std::atan2(hi, hr) * 180.0 / kWvPi;
    } else {
      phaseDeg[k] = hi == 0.0 ? 0.0 : (hi > 0.0 ? 90.0 : -90.0);
    }
    const double denom = gxx * gyy;
    // The cross sum's squared size over Gxx Gyy stays within 0..1 by the Cauchy-Schwarz
    // inequality.
    coherence[k] = denom > 0.0 ? (c * c + q * q) / denom : 0.0;
  }
}

}  // namespace wv::analysis
