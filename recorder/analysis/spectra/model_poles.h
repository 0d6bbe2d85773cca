// The poles of an all-pole model A(z) = 1 + sum_j a_j z^-j, the roots of
// z^m + a_1 z^(m-1) + ... + a_m, found by simultaneous (Aberth) iteration.
#pragma once

#include <complex>

namespace wv::analysis {

// Finds the m roots into roots[0..m-1]. The iteration stops once every root has settled to
// about 1e-12 of its size or after a bounded number of sweeps, so roots of a tight cluster may
// be known to a few digits only. Returns false when the iteration broke down (no roots).
bool FindModelPoles(const double* coeffs, int m, std::complex<double>* roots);

}  // namespace wv::analysis
