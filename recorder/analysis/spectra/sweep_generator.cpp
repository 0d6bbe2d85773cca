#include "recorder/analysis/spectra/sweep_generator.h"

#include <cmath>

#include "recorder/analysis/sample_convert.h"
#include "recorder/analysis/spectra/fft.h"

namespace wv::analysis {

double SweepValue(int i, int n, double fs, double f1, double f2) {
  const double rate = n > 0 ? (f2 - f1) / n : 0.0;
  // pi * (2 f1 + rate i) * i / fs: with f1 = 0 this is pi (f1 + rate i) i / fs as before.
  return std::sin((2.0 * f1 + rate * i) * kWvPi * i / fs);
}

std::int16_t ValueToSample(double value, double inverseSlope, double inverseOffset, double countsFactor) {
  return TruncToInt16((value * inverseSlope + inverseOffset) * countsFactor);
}

}  // namespace wv::analysis
