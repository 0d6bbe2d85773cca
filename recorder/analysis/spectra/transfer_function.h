// Transfer function and coherence from the averaged auto and cross spectra of an input x
// and an output y: A0 = sum Xr^2, A1 = sum Xi^2, A2 = sum Yr^2, A3 = sum Yi^2,
// A4 = sum (Xr Yr + Xi Yi), A5 = sum (Xi Yr - Xr Yi).
#pragma once

namespace wv::analysis {

// Adds bins 0..bins-1 of one segment pair to the six accumulators.
void AccumulateCrossSpectra(const double* xr, const double* xi, const double* yr, const double* yi, int bins,
                            double* const acc[6]);

// Gain (dB), phase (degrees) and coherence of bins 1..bins-1 from the averaged accumulators;
// bin 0 is 0 dB, 0 degrees and coherence 1. A bin without input power gives -200 dB, 0, 0.
void ComputeTransfer(const double* const acc[6], int bins, double* gainDb, double* phaseDeg, double* coherence);

}  // namespace wv::analysis
