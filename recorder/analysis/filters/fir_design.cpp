/*
 * Designs linear-phase FIR filters by the Hamming-windowed sinc, measures their response at one
 * frequency and fits a length and cut-off for the characteristic plots. Each tap design fills a
 * one-sided coefficient list and a symmetric impulse of 2M+1 values, and the response is a direct
 * sum over that impulse. The plot designs first loop over lengths and then over cut-offs,
 * redesigning into the same two arrays on every try. When a search returns, the arrays therefore
 * hold the last design it tried.
 */
#include "recorder/analysis/filters/fir_design.h"

#include <algorithm>
#include <cmath>

#include "recorder/analysis/filters/mirror_convolution.h"
#include "recorder/analysis/spectra/fft.h"

namespace wv::analysis {
namespace {

int ClampHalfLength(int m) { return std::clamp(m, kFirMinHalfLength, kFirMaxHalfLength); }

double ClampToNyquist(double f, double fsHz) { return std::clamp(f, 0.0, fsHz / 2.0); }

// Windowed sinc of angular cut-off w (radians per sample); `alternate` flips the sign of
// the odd taps.
int DesignWindowedSinc(int halfLength, double w, bool alternate, double* coeffs, double* impulse) {
  // The half-length is clamped to 3..1300, so the impulse uses at most 2601 values, within the
  // 6002 capacity.
  const int m = ClampHalfLength(halfLength);
  coeffs[0] = w / kWvPi;
  for (int k = 1; k <= m; ++k) {
    // Hamming window 0.54 + 0.46 cos(pi k / M): 1 at the centre, falling to 0.08 at k = M.
    const double window = 0.54 + 0.46 * std::cos(kWvPi * k / m);
    double h = std::sin(k * w) * window / (kWvPi * k);
    // Flipping the odd taps multiplies by (-1)^k, which moves the low-pass response to the upper
    // band.
    if (alternate && (k % 2 == 1)) h = -h;
    coeffs[k] = h;
  }
  // Mirrors the coefficients so the centre tap sits at index M and the impulse is symmetric.
  for (int k = 0; k <= m; ++k) {
    impulse[m - k] = coeffs[k];
    impulse[m + k] = coeffs[k];
  }
  return m;
}

double GainAt(const double* impulse, int m, double f, double fsHz) {
  double gain = 0.0, phase = 0.0;
  FirResponseDb(impulse, 2 * m + 1, f, fsHz, &gain, &phase);
  return gain;
}

void ClearDesign(double* coeffs, double* impulse) {
  std::fill(coeffs, coeffs + kFirCoeffCapacity, 0.0);
  std::fill(impulse, impulse + kFirCoeffCapacity, 0.0);
}

}  // namespace

int DesignLowPassTaps(int halfLength, double fcHz, double fsHz, double* coeffs, double* impulse) {
  return DesignWindowedSinc(halfLength, fcHz * kWvTwoPi / fsHz, false, coeffs, impulse);
}

int DesignHighPassTaps(int halfLength, double fcHz, double fsHz, double* coeffs, double* impulse) {
  // A high-pass at fc is built from the low-pass at angular pi - w, e.g. fc 10 Hz at fs 100 Hz
  // gives a 40 Hz low-pass moved up to pass above 10 Hz.
  return DesignWindowedSinc(halfLength, kWvPi - fcHz * kWvTwoPi / fsHz, true, coeffs, impulse);
}

// Sums the impulse against cosine and sine at one frequency; zero power reports 0 dB and 0 degrees
// instead of taking the log of zero.
double FirResponseDb(const double* impulse, int taps, double fHz, double fsHz, double* gainDb, double* phaseDeg) {
  const double theta = fHz * kWvTwoPi / fsHz;
  double c = 0.0, s = 0.0;
  for (int i = 0; i < taps; ++i) {
    c += std::cos(i * theta) * impulse[i];
    s += std::sin(i * theta) * impulse[i];
  }
  const double power = c * c + s * s;
  if (power == 0.0) {
    *gainDb = 0.0;
    c = 0.0;
    s = 0.0;
  } else {
    *gainDb = 20.0 * std::log10(std::sqrt(power));
  }
  *phaseDeg = (c == 0.0) ? 0.0 : std::atan2(s, c) / kWvPi * 180.0;
  return std::log10(fHz);
}

double FirSearchStep(double fcHz) {
  if (fcHz < 0.01) return 1e-6;
  if (fcHz < 0.1) return 1e-5;
  if (fcHz < 1.0) return 1e-4;
  if (fcHz < 100.0) return 0.001;
  if (fcHz < 1000.0) return 0.1;
  if (fcHz < 10000.0) return 1.0;
  return 10.0;
}

namespace {

enum class Search { kUpwards, kDownwards };

// The design frequency whose filter of `halfLength` taps passes fcHz at -3 dB or more: tried from
// fcHz in steps of FirSearchStep towards `limit` (upwards or downwards); `limit` when none does.
double FindHalfPowerDesign(int (*taps)(int, double, double, double*, double*), int halfLength, double fcHz, double fsHz,
                           double limit, Search direction, double* coeffs, double* impulse) {
  const bool upwards = direction == Search::kUpwards;
  const double step = FirSearchStep(fcHz);
  // The loop condition flips with direction: upwards it runs while c < limit, downwards while c >=
  // limit.
  for (double c = fcHz; upwards ? limit > c : limit <= c; c += upwards ? step : -step) {
    taps(halfLength, c, fsHz, coeffs, impulse);
    if (GainAt(impulse, halfLength, fcHz, fsHz) >= -3.0) return c;
  }
  return limit;
}

}  // namespace

// Length search from M = 50: designs whose gain at a twentieth of the cut-off lies outside ±0.1 dB
// are skipped, and it stops at the first flat one at or below -6 dB at the cut-off. The design
// cut-off is then raised until fc passes at -3 dB, up to min(1.5 fc, 10 times nominal). If no
// length qualifies, the last one tried, 1299, is kept.
WvPlotDesign DesignLowPassForPlot(double fcHz, double fsHz, double* coeffs, double* impulse) {
  ClearDesign(coeffs, impulse);
  WvPlotDesign result;
  result.nominalHz = ClampToNyquist(fcHz, fsHz);
  const double probe = result.nominalHz / 20.0;
  int m = 50;
  for (int trial = 50; trial <= 1299; ++trial) {
    m = DesignLowPassTaps(trial, fcHz, fsHz, coeffs, impulse);
    const double flat = GainAt(impulse, m, probe, fsHz);
    if (flat < -0.1 || flat > 0.1) continue;
    if (GainAt(impulse, m, fcHz, fsHz) <= -6.0) break;
  }
  const double upper = std::min(1.5 * fcHz, 10.0 * result.nominalHz);
  const double c = FindHalfPowerDesign(&DesignLowPassTaps, m, fcHz, fsHz, upper, Search::kUpwards, coeffs, impulse);
  result.halfLength = m;
  result.designHz = ClampToNyquist(c, fsHz);
  return result;
}

// Length search from M = 15: a design needs at most -40 dB at a tenth of the cut-off and at least
// -6 dB at the cut-off. The design cut-off is then lowered toward max(fc/2, probe) until fc passes
// at -3 dB.
WvPlotDesign DesignHighPassForPlot(double fcHz, double fsHz, double* coeffs, double* impulse) {
  ClearDesign(coeffs, impulse);
  WvPlotDesign result;
  result.nominalHz = ClampToNyquist(fcHz, fsHz);
  const double probe = result.nominalHz / 10.0;
  int m = 15;
  for (int trial = 15; trial <= 1299; ++trial) {
    m = DesignHighPassTaps(trial, fcHz, fsHz, coeffs, impulse);
    if (GainAt(impulse, m, probe, fsHz) > -40.0) continue;
    if (GainAt(impulse, m, fcHz, fsHz) >= -6.0) break;
  }
  const double lower = std::max(0.5 * fcHz, probe);
  const double c = FindHalfPowerDesign(&DesignHighPassTaps, m, fcHz, fsHz, lower, Search::kDownwards, coeffs, impulse);
  result.halfLength = m;
  result.designHz = ClampToNyquist(c, fsHz);
  return result;
}

bool ApplyFirRun(const std::int16_t* x, int n, const double* impulse, int halfLength, std::int16_t* y) {
  return MirrorConvolveSymmetric(x, n, impulse, halfLength, y);
}

}  // namespace wv::analysis
