// Linear sine sweep written into a channel as 16-bit samples.
#pragma once

#include <cstdint>

namespace wv::analysis {

// Value of a linear sweep at sample i of n at fs Hz: the instantaneous frequency runs from
// f1 at i = 0 to f2 at i = n, phase = 2pi f1 t + pi (f2 - f1) t^2 / T with t = i / fs and
// T = n / fs.
double SweepValue(int i, int n, double fs, double f1, double f2);

// 16-bit sample of an engineering value: trunc((value * inverseSlope + inverseOffset) *
// countsFactor), saturated to -32768..32767.
std::int16_t ValueToSample(double value, double inverseSlope, double inverseOffset, double countsFactor);

}  // namespace wv::analysis
