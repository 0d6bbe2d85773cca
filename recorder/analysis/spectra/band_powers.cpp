/*
 * Sums spectral bins, computes the mean and median power frequencies below an upper limit, and the
 * coefficient of variation of value blocks together with its mean over blocks.
 */
#include "recorder/analysis/spectra/band_powers.h"

#include <cmath>

namespace wv::analysis {

double SumBins(const double* p, int bins, int from, int toExclusive) {
  // The range is clipped to 0..bins; an empty range sums to 0.
  if (from < 0) from = 0;
  if (toExclusive > bins) toExclusive = bins;
  double sum = 0.0;
  for (int k = from; k < toExclusive; ++k) sum += p[k];
  return sum;
}

WvMpfResult MeanMedianPowerFrequency(const double* p, int bins, double resolutionHz, double upperHz, double nyquistHz) {
  WvMpfResult r;
  if (resolutionHz <= 0.0) return r;
  const double binsAsReal = upperHz / resolutionHz;
  // Example: upperHz 1.0 at 0.25 Hz resolution gives c = 4, so bins 0..3 are used.
  int c = binsAsReal > bins ? bins : static_cast<int>(binsAsReal);
  if (c < 0) c = 0;
  double sum = 0.0, moment = 0.0;
  for (int k = 0; k < c; ++k) {
    sum += p[k];
    moment += k * resolutionHz * p[k];
  }
  // Nearly zero total power leaves the mean frequency at 0, and a mean above Nyquist is also
  // reported as 0.
  if (sum > 1e-6) r.mpfHz = moment / sum;
  if (r.mpfHz > nyquistHz) r.mpfHz = 0.0;
  double running = 0.0;
  for (int k = 0; k < c; ++k) {
    running += p[k];
    // The median is the first bin where the running sum reaches half the total; with all zero
    // power that is bin 0.
    if (running >= sum / 2.0) {
      r.mdpfHz = k * resolutionHz;
      break;
    }
  }
  return r;
}

// Example: values 1, 2, 3 give mean 2, sample variance 1, SD 1, CV 50 %. The result is 0 for tiny
// variance or a mean of 0 or below.
float BlockCv(const float* v, int size) {
  if (size < 2) return 0.0f;
  float mean = 0.0f;
  for (int i = 0; i < size; ++i) mean += v[i];
  mean /= size;
  float var = 0.0f;
  for (int i = 0; i < size; ++i) var += (v[i] - mean) * (v[i] - mean);
  var /= (size - 1);
  const float sd = var < 1e-7f ? 0.0f : std::sqrt(var);
  return mean > 0.0f ? sd / mean * 100.0f : 0.0f;
}

double MeanBlockCv(int count, WvBlockFill fill, WvBlockCvSink blockCv, void* ctx) {
  if (count < 10) return 0.0;
  float block[100];
  int blocks = 0;
  double total = 0.0;
  auto add = [&](int start, int size) {
    fill(ctx, start, size, block);
    const float cv = BlockCv(block, size);
    if (blockCv) blockCv(ctx, blocks, cv);
    total += cv;
    ++blocks;
  };
  // Example: 250 values give blocks at 0 and 100, and the leftover 50 is dropped; 270 values add a
  // third block of 70.
  if (count < 100) {
    add(0, count);
  } else {
    int pos = 0;
    for (; pos + 100 <= count; pos += 100) add(pos, 100);
    if (count - pos >= 60) add(pos, count - pos);
  }
  return blocks > 0 ? total / blocks : 0.0;
}

}  // namespace wv::analysis
