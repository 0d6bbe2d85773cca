// Kernels of the wave-edit routines: straight-line detrend between two samples, linear
// resampling of a short value list and the least-squares line.
#pragma once

#include <cstdint>

namespace wv::analysis {

// Removes the straight line through samples b and c and sets the section on `reference`
// counts: sample k += reference - trunc(k*g + h) for k = b..c-1 (..c with includeEnd),
// saturated; g and h are taken over absolute sample indices. `section` holds samples b..c
// (section[0] is sample b). Nothing (false) when b < 0, c < 0 or c - b < 3.
bool RemoveTwoPointLineRun(std::int16_t* section, int b, int c, int reference, bool includeEnd);

inline constexpr int kResampleMaxIntervals = 2048;

// Stretches v[0..n-1] to m values in place (v holds max(m, n)); slope and intercept are
// scratch arrays of kResampleMaxIntervals. Nothing when m == n, m == 1, m < 1, n < 1 or n
// exceeds kResampleMaxIntervals + 1; a single input value (n == 1) fills all m outputs.
// Returns false when nothing was done.
bool ResampleLinear(int m, int n, double* v, double* slope, double* intercept);

// Least-squares line over x[first..last], y[first..last]. Leaves slope and intercept as
// they were (false) when the points do not determine a line (D <= 1e-6).
bool FitLine(int first, int last, const double* x, const double* y, double* slope, double* intercept);

}  // namespace wv::analysis
