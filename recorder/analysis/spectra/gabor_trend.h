// Array steps of the Gabor LF/HF trend channels: the block hold of the power sums, the
// LF/HF ratio series and the re-packing of the interleaved frames for new channels.
#pragma once

#include <cstdint>

namespace wv::analysis {

// Channels of a frame: a frame holds one sample of each recorded channel among these.
inline constexpr int kTrendChannels = 16;

// Copies the value at k = 0, h, 2h, ... over the following h-1 positions (not beyond
// `samples`) and returns the largest block value (0 when there is none).
float HoldBlocks(float* values, int samples, int h);

// ratio[k] = min(lf[k] / hf[k], 1000), 0 where hf[k] is 0; returns the largest ratio.
float RatioSeries(const float* lf, const float* hf, int samples, float* ratio);

// Rebuilds `frames` frames at `dest` (width = channels recorded now) from the tail copy
// (width = channels recorded before), taking channels 0..15 in order: a channel held by the
// old frames consumes one old sample; a trend channel recorded now gets 0, any other channel
// recorded now its old sample. dest may lie before tail in the same buffer.
void RepackFrames(const std::int16_t* tail, const bool oldRecorded[kTrendChannels], std::int16_t* dest,
                  const bool newRecorded[kTrendChannels], const bool isTrend[kTrendChannels], std::int64_t frames);

}  // namespace wv::analysis
