// Linear-phase FIR design by the Hamming-windowed sinc, its frequency response and the
// iterative designs of the filter characteristic plots.
#pragma once

#include <cstdint>

namespace wv::analysis {

inline constexpr int kFirMinHalfLength = 3;
inline constexpr int kFirMaxHalfLength = 1300;
inline constexpr int kFirCoeffCapacity = 6002;  // doubles in the coefficient area

// Designs a low-pass of half-length M (clamped to 3..1300) and cut-off fcHz at fsHz:
// coeffs[0..M] = h_0..h_M, impulse[0..2M] = h_M..h_1, h_0, h_1..h_M. Returns M.
int DesignLowPassTaps(int halfLength, double fcHz, double fsHz, double* coeffs, double* impulse);
// The high-pass: the low-pass of cut-off fs/2 - fc moved to the upper band by (-1)^k.
int DesignHighPassTaps(int halfLength, double fcHz, double fsHz, double* coeffs, double* impulse);

// Gain in dB and phase in degrees of `taps` impulse-response values at fHz; returns
// log10(fHz).
double FirResponseDb(const double* impulse, int taps, double fHz, double fsHz, double* gainDb, double* phaseDeg);

// Step of the cut-off search for a cut-off fcHz.
double FirSearchStep(double fcHz);

// Result of a plot design: the half-length found and the cut-offs (clamped to 0..Nyquist).
struct WvPlotDesign {
  int halfLength = 0;
  double nominalHz = 0.0;
  double designHz = 0.0;
};

// Iterative plot designs for a cut-off fcHz: length search, then cut-off search. The
// coefficient and impulse arrays (kFirCoeffCapacity each) hold the last design.
WvPlotDesign DesignLowPassForPlot(double fcHz, double fsHz, double* coeffs, double* impulse);
WvPlotDesign DesignHighPassForPlot(double fcHz, double fsHz, double* coeffs, double* impulse);

// Filters n samples with the impulse response of half-length M, mirrored ends; results
// truncated toward zero and saturated. Refuses (false) when n < 2M+1.
bool ApplyFirRun(const std::int16_t* x, int n, const double* impulse, int halfLength, std::int16_t* y);

}  // namespace wv::analysis
