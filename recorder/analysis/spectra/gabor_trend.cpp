/*
 * Array helpers for trend channels, each standing alone: HoldBlocks turns every h-th value into a
 * step held over its block, RatioSeries builds a capped LF/HF ratio, and RepackFrames rewrites
 * interleaved int16 frames from the old set of recorded channels to the new one.
 */
#include "recorder/analysis/spectra/gabor_trend.h"

namespace wv::analysis {

float HoldBlocks(float* values, int samples, int h) {
  // A step below 1 is taken as 1, so k always advances.
  if (h < 1) h = 1;
  // Starting at 0 means a series with no positive block value returns 0.
  float largest = 0.0f;
  for (int k = 0; k < samples; k += h) {
    const float v = values[k];
    if (v > largest) largest = v;
    // Example: {3,1,5,2,7} with h = 2 becomes {3,3,5,5,7} and returns 7.
    for (int i = k + 1; i < k + h && i < samples; ++i) values[i] = v;
  }
  return largest;
}

float RatioSeries(const float* lf, const float* hf, int samples, float* ratio) {
  float largest = 0.0f;
  for (int k = 0; k < samples; ++k) {
    float r = 0.0f;
    if (hf[k] != 0.0f) {
      r = lf[k] / hf[k];
      if (r > 1000.0f) r = 1000.0f;
    }
    ratio[k] = r;
    if (r > largest) largest = r;
  }
  return largest;
}

void RepackFrames(const std::int16_t* tail, const bool oldRecorded[kTrendChannels], std::int16_t* dest,
                  const bool newRecorded[kTrendChannels], const bool isTrend[kTrendChannels], std::int64_t frames) {
  int oldWidth = 0, newWidth = 0;
  for (int c = 0; c < kTrendChannels; ++c) {
    oldWidth += oldRecorded[c] ? 1 : 0;
    newWidth += newRecorded[c] ? 1 : 0;
  }
  std::int16_t frame[kTrendChannels];
  for (std::int64_t i = 0; i < frames; ++i) {
    const std::int16_t* in = tail + i * oldWidth;
    int taken = 0, put = 0;
    for (int c = 0; c < kTrendChannels; ++c) {
      std::int16_t v = 0;
      if (oldRecorded[c]) v = in[taken++];
      // A channel recorded before but not now still advances taken, so the old frame is read in
      // step.
      if (newRecorded[c]) frame[put++] = isTrend[c] ? 0 : v;
    }
    // The frame is gathered first: the new frame may overlap the old one it came from.
    std::int16_t* out = dest + i * newWidth;
    for (int j = 0; j < newWidth; ++j) out[j] = frame[j];
  }
}

}  // namespace wv::analysis
