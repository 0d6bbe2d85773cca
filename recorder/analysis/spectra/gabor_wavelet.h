// Gabor wavelet kernels: kernel lengths and centre frequencies of the levels, the complex
// kernel (Gaussian-windowed cosine and sine carrier), its power factor, and the powers of
// one level at a series of window positions.
#pragma once

namespace wv::analysis {

struct WvGaborLayout {
  int baseLength = 44;
  int octaves = 7;
  int subdivisions = 42;
};

// min(octaves * subdivisions + 1, 300); 1 when the product is not positive or overflows.
int GaborLevelCount(const WvGaborLayout& g);
// Odd kernel length of level (clamped to 0..count-1).
int GaborKernelLength(const WvGaborLayout& g, int level);
// base * 2^octaves + 1 (octaves clamped to 0..7).
int GaborMaxKernelLength(const WvGaborLayout& g);
// Centre frequency G / ((M - 1) * periodSec).
double GaborCentreHz(double cycles, int length, double periodSec);

// Kernel of odd length M: cosPart[n] = g(e) cos(2pi G e/(M-1)), sinPart[n] = -g(e) sin(...),
// e = n - M/2, g(e) = exp(-(5.2 e/(M-1))^2/2) / (sqrt(2pi) s), s = sqrt((M-1) periodSec / 2pi).
void BuildGaborKernel(int length, double cycles, double periodSec, double* cosPart, double* sinPart);
// E = (sum c^2 / M)^2 / (sum g c^2 / M)^2 with c = cos(2pi G e/(M-1)).
double GaborPowerFactor(int length, double cycles, double periodSec);

// Powers at `lines` window positions data[start + t*pitch .. + M-1]:
// out[t] = 2 E ((re/M)^2 + (im/M)^2), re/im the kernel products of the window less its
// mean (kept as a running sum).
void GaborLevelPowers(const double* data, int start, int length, int pitch, int lines, const double* cosPart,
                      const double* sinPart, double factor, double* out);

// Single-precision variant over the padded trend data: windows at start + k for
// k = 0, step, 2*step, ... < samples; the power is added to sums[k].
void GaborAccumulatePowers(const float* data, int start, int length, int step, int samples, const float* cosPart,
                           const float* sinPart, float factor, float* sums);

}  // namespace wv::analysis
