// Convolution of a 16-bit sample run with a symmetric kernel, the record ends mirrored
// about the first and the last sample (neither end sample is repeated), so the output keeps
// the input's length and has no shift. Used by the quadratic smoothing and the FIR filter.
#pragma once

#include <cstdint>

namespace wv::analysis {

// Index of the mirrored run: before the start mirrored about sample 0, past the end about
// sample n-1 (neither end sample is repeated).
inline int MirrorIndex(int i, int n) {
  if (i < 0) return -i;
  if (i >= n) return 2 * (n - 1) - i;
  return i;
}

// y[i] = w[0] x[i] + sum_{k=1..h} w[k] (x[i-k] + x[i+k]) in double precision, truncated
// toward zero and saturated to 16 bits. `kernel` holds the 2h+1 weights from offset -h
// upward (kernel[h] is the centre). Refuses (false, y untouched) when n < 2h+1, the length
// the mirrored ends need. x and y must not overlap.
bool MirrorConvolveSymmetric(const std::int16_t* x, int n, const double* kernel, int h, std::int16_t* y);

}  // namespace wv::analysis
