// Sums over the bins of one power spectrum: band powers, mean and median power frequency,
// and the mean coefficient of variation of an RR series in blocks (CVRR).
#pragma once

namespace wv::analysis {

// Sum of p[from .. toExclusive-1], with both ends kept inside 0..bins.
double SumBins(const double* p, int bins, int from, int toExclusive);

struct WvMpfResult {
  double mpfHz = 0.0;
  double mdpfHz = 0.0;
};

// MPF and MdPF over the first floor(upperHz / resolution) bins (at most `bins`).
WvMpfResult MeanMedianPowerFrequency(const double* p, int bins, double resolutionHz, double upperHz, double nyquistHz);

// Coefficient of variation in percent of one block (single precision): SD / mean * 100 with
// the sample variance; 0 when the variance is below 1e-7 or the mean is not above 0.
float BlockCv(const float* v, int size);

// Mean of the block CVs of `count` values cut into blocks of 100 (one block of count values
// when count < 100); a remainder of 60 or more values forms one more block, a smaller one is
// dropped. `fill` provides the values of a block (start, size, out: at most 100 values); each
// block CV goes to blockCv(ctx, index, cv) when it is not null. 0 for fewer than 10 values.
using WvBlockFill = void (*)(void* ctx, int start, int size, float* out);
using WvBlockCvSink = void (*)(void* ctx, int index, float cv);
double MeanBlockCv(int count, WvBlockFill fill, WvBlockCvSink blockCv, void* ctx);

}  // namespace wv::analysis
