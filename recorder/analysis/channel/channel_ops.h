// Float kernels of the channel operations (differentiation and integration of engineering
// values) and the rescale of a float result into 16-bit samples.
#pragma once

#include <cstdint>

namespace wv::analysis {

// r[i] = (x[i+1] - x[i]) / dtSec in single precision, r[n-1] = r[n-2]. Refuses n < 2.
bool FirstDifference(const float* x, int n, float dtSec, float* r);

// s[i] = x[0] + ... + x[i] (single precision); negative inputs taken as their magnitude when
// `rectify`. Refuses n < 1.
bool RunningSum(const float* x, int n, bool rectify, float* s);

// Window sums of `window` samples centred on each sample (the record ends use shrinking
// centred windows scaled to `window` samples). x is rectified in place first when `rectify`.
// Refuses when window < 1 or the record is shorter than the window.
bool WindowSums(float* x, int n, int window, bool rectify, float* o);

// max(|min r|, |max r|) over n floats.
float MaxAbs(const float* r, int n);

// Result of a rescale: the full scale S that the channel's calibration must read at 16-bit
// full scale.
struct WvRescale {
  float maxAbs = 0.0f;     // M
  float fullScale = 0.0f;  // S = M * u * 1.024
  float factor = 0.0f;     // F = 32768 / S (0 when M is 0)
};

// Computes M, S and F for the float result r and its unit factor u.
WvRescale ComputeRescale(const float* r, int n, float u);

// Converts one true value into counts: trunc(v * F), saturated to 16 bits.
std::int16_t RescaledCount(float v, float factor);

}  // namespace wv::analysis
