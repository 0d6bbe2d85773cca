// Rebuilds of the whole record inside the sample memory: channel selection, empty channels for
// a merge, copying a second file's channels in, and integer sampling-rate changes.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/core/wave_header.h"

namespace {
// Frames per channel, with a negative header count read as 0. The value is 64-bit so that
// frame-by-width products cannot overflow int.
std::int64_t FramesOf(const WvWaveHeader& h) { return std::max(0, h.samplesPerChannel); }
}  // namespace

// Moves the live record (frames times active width) to the end of the usable area with memmove,
// which allows the overlap, then stores and returns its new start. The rebuilds read old frames
// from this tail while writing new frames from the buffer start. Example: 300 values in a
// 1000-value usable area land at offset 700.
std::int16_t* CWvRecConditionFunc::MoveDataToTail() {
  if (!g_pSampleMem || !g_pSampleMem->buffer) return nullptr;
  const WvWaveHeader& h = sets_[0].header;
  std::int64_t values = FramesOf(h) * std::max(0, h.activeChannelCount);
  std::int64_t usable = g_pSampleMem->UsableValues();
  if (values > usable) return nullptr;  // a layout that does not fit: nothing moves
  std::int16_t* tail = g_pSampleMem->buffer + (usable - values);
  std::memmove(tail, g_pSampleMem->buffer, static_cast<std::size_t>(values) * 2);
  g_pSampleMem->movedFrames = tail;
  return tail;
}

// Any flag other than 1 becomes 0. The condition engine then refreshes its derived state through
// ApplyAfterChange.
void SetInputFlags(const int flags[wv::kChannelCount]) {
  if (!g_pRecCondition) return;
  for (int i = 0; i < wv::kChannelCount; ++i) g_pRecCondition->LiveHeader().inputFlags[i] = flags[i] == 1 ? 1 : 0;
  g_pRecCondition->ApplyAfterChange();
}

// Returns 1 after rebuilding every frame to the selected channels, or 0 when refused; both fit
// checks run before anything moves. sets_[2] keeps the old header, so the old flags and width are
// still readable after SetInputFlags rewrites the live ones.
int CWvRecConditionFunc::ApplyChannelSelection(const int selection[wv::kChannelCount]) {
  if (!g_pSampleMem || !g_pSampleMem->buffer) return 0;
  const std::int64_t frames = FramesOf(sets_[0].header);
  int newWidth = 0;
  for (int j = 0; j < wv::kChannelCount; ++j) newWidth += selection[j] == 1 ? 1 : 0;
  // The new frames and the eight work areas must fit, or the rebuild would overrun the block.
  if (frames * (std::max(newWidth, 1) + wv::kWorkAreaCount) > g_pSampleMem->UsableValues()) return 0;
  if (frames * std::max(0, sets_[0].header.activeChannelCount) > g_pSampleMem->UsableValues()) return 0;

  SaveToSet(2);
  const std::int16_t* old = MoveDataToTail();
  if (!old) return 0;
  SetInputFlags(selection);
  const WvWaveHeader& before = sets_[2].header;
  // Per channel: kCopy reads an old value and writes it, kZero writes 0 without reading, kDrop
  // reads and discards, and kNothing does neither. Example: old flags 1,1,0 with selection 1,0,1
  // turn old frame [a, b] into [a, 0].
  enum Action { kNothing, kCopy, kZero, kDrop };
  Action actions[wv::kChannelCount];
  for (int j = 0; j < wv::kChannelCount; ++j) {
    bool was = before.inputFlags[j] == 1;
    bool now = selection[j] == 1;
    actions[j] = was && now ? kCopy : (!was && now ? kZero : (was && !now ? kDrop : kNothing));
  }
  const std::int64_t oldWidth = before.activeChannelCount;
  const std::int64_t width = sets_[0].header.activeChannelCount;
  const std::int64_t oldFrames = FramesOf(before);
  std::int16_t* out = g_pSampleMem->buffer;
  std::int16_t frame[wv::kChannelCount];
  for (std::int64_t f = 0; f < oldFrames; ++f) {
    // Each old frame is copied aside first, so writing the new frame cannot overwrite old values
    // that are still to be read.
    std::memcpy(frame, old + f * oldWidth, static_cast<std::size_t>(oldWidth) * 2);
    int in = 0;             // next old value of the frame
    std::int64_t slot = 0;  // next new slot of the frame
    for (int j = 0; j < wv::kChannelCount; ++j) {
      // slot < width keeps every write inside the new frame width, which the live header now
      // holds.
      if (actions[j] == kCopy && slot < width) out[f * width + slot++] = frame[in];
      if (actions[j] == kZero && slot < width) out[f * width + slot++] = 0;
      if (actions[j] == kCopy || actions[j] == kDrop) ++in;
    }
  }
  return 1;
}

// Widens every frame by n zero channels, and n must keep the total at 8 or fewer. Example: width 3
// with n 2 turns [a, b, c] into [a, b, c, 0, 0]. Returns 1 on success and 0 on any refusal.
int CWvRecConditionFunc::AddEmptyChannels(int n) {
  if (!g_pSampleMem || !g_pSampleMem->buffer) return 0;
  const WvWaveHeader& live = sets_[0].header;
  // Refused before anything moves: the channel limit and the room for the widened frames.
  if (n < 0 || n > wv::kChannelCount - live.activeChannelCount) return 0;
  const std::int64_t frames = FramesOf(live);
  if (frames * (live.activeChannelCount + n) > g_pSampleMem->UsableValues()) return 0;
  const std::int16_t* old = MoveDataToTail();
  if (!old) return 0;
  if (AddChannels(n) == 0) return 0;
  // The old width is read from sets_[4] and clamped to 0..8. It is passed to the channel list
  // before sets_[4] is reset at the end.
  const std::int64_t oldWidth = std::clamp(sets_[4].header.activeChannelCount, 0, wv::kChannelCount);
  if (g_pChannelList) g_pChannelList->previousChannelCount = static_cast<std::int32_t>(oldWidth);
  const std::int64_t width = sets_[0].header.activeChannelCount;
  std::int16_t* out = g_pSampleMem->buffer;
  std::int16_t frame[wv::kChannelCount];
  for (std::int64_t f = 0; f < frames; ++f) {
    std::memcpy(frame, old + f * oldWidth, static_cast<std::size_t>(oldWidth) * 2);
    for (std::int64_t s = 0; s < width; ++s) out[f * width + s] = s < oldWidth ? frame[s] : 0;
  }
  sets_[4].Reset();
  return 1;
}

// Writes channelCount channels into slots firstSlot onward of the frames starting at firstFrame,
// reading channel k from source + sourceOffsets[k] every sourceStride values. Returns the frame
// after the last one written, or -1 with nothing written when a bound check fails. Example:
// firstSlot 2, two channels, destStride 4, firstFrame 10 and frameCount 5 fill slots 2 and 3 of
// frames 10..14, need 60 usable values, and return 15.
int CopyInterleavedChannel(int firstSlot, int channelCount, int sourceStride, int frameCount, int destStride,
                           int frameLimit, const int* sourceOffsets, int firstFrame, const std::int16_t* source) {
  if (firstFrame < 0 || firstFrame >= frameLimit || frameCount < 0 || frameCount > frameLimit) return -1;
  if (static_cast<std::int64_t>(firstFrame) + frameCount > frameLimit) return -1;
  if (!g_pSampleMem || !g_pSampleMem->buffer || firstSlot < 0 || channelCount < 0 ||
      firstSlot + channelCount > destStride) {
    return -1;
  }
  if ((static_cast<std::int64_t>(firstFrame) + frameCount) * destStride > g_pSampleMem->UsableValues()) return -1;
  std::int16_t* dest = g_pSampleMem->buffer;
  for (int k = 0; k < channelCount; ++k) {
    const std::int16_t* src = source + sourceOffsets[k];
    std::int16_t* out = dest + static_cast<std::int64_t>(firstFrame) * destStride + firstSlot + k;
    for (std::int64_t i = 0; i < frameCount; ++i) out[i * destStride] = src[i * sourceStride];
  }
  return firstFrame + frameCount;
}

// Accepts only a target whose rateRatio code is 1, and keeps every g-th frame, where g is one more
// than GetRateRatio's value. With no sample memory it stops at MoveDataToTail.
int CWvRecConditionFunc::DecimateSamplingRate(int targetClock) {
  if (!g_pChannelList || targetClock < 0 || targetClock >= wv::kRateCount) return 0;
  if (g_pChannelList->rateRatio[targetClock] != 1) return 0;
  const int g = GetRateRatio(targetClock) + 1;
  SaveToSet(2);
  const std::int16_t* old = MoveDataToTail();
  if (!old) return 0;
  const std::int64_t width = sets_[2].header.activeChannelCount;
  const std::int64_t oldFrames = FramesOf(sets_[2].header);
  std::int16_t* out = g_pSampleMem->buffer;
  std::int64_t kept = 0;
  for (std::int64_t f = 0; f < oldFrames; f += g, ++kept) {
    std::memmove(out + kept * width, old + f * width, static_cast<std::size_t>(width) * 2);
  }
  WvWaveHeader& h = sets_[0].header;
  h.samplingPeriodMs = sets_[0].rateTable.periodMs[targetClock];
  // Example: 10 frames with g 3 keep frames 0, 3, 6 and 9, and (10 - 1) / 3 + 1 gives that count
  // of 4.
  h.samplesPerChannel = oldFrames > 0 ? static_cast<int>((oldFrames - 1) / g + 1) : 0;
  ApplyAfterChange();
  return 1;
}

// Accepts only a target whose rateRatio code is 2. It puts g - 1 linearly interpolated frames
// between each pair of old frames, giving g * (frames - 1) + 1 frames, so 4 frames with g 3 become
// 10. The room check counts bytes for the new frames times width plus 8 work areas against the
// block less its reserve. It runs before anything moves, and a refusal shows the memory message.
int CWvRecConditionFunc::ExpandSamplingRate(int targetClock) {
  if (!g_pChannelList || !g_pSampleMem || targetClock < 0 || targetClock >= wv::kRateCount) return 0;
  if (g_pChannelList->rateRatio[targetClock] != 2) return 0;
  const int g = GetRateRatio(targetClock) + 1;
  SaveToSet(2);
  const std::int64_t width = sets_[2].header.activeChannelCount;
  const std::int64_t oldFrames = FramesOf(sets_[2].header);
  const std::int64_t newFrames = oldFrames > 0 ? g * (oldFrames - 1) + 1 : 0;
  if (newFrames * (std::max<std::int64_t>(width, 1) + 8) * 2 > g_pSampleMem->bufferBytes - wv::kSampleMemReserveBytes) {
    ShowMemorySizeOver();
    return 0;
  }
  const std::int16_t* old = MoveDataToTail();
  if (!old) return 0;
  std::int16_t* out = g_pSampleMem->buffer;
  std::int16_t previous[wv::kChannelCount];
  std::int16_t current[wv::kChannelCount];
  if (oldFrames > 0) {
    std::memcpy(previous, old, static_cast<std::size_t>(width) * 2);
    std::memmove(out, previous, static_cast<std::size_t>(width) * 2);
  }
  for (std::int64_t k = 1; k < oldFrames; ++k) {
    std::memcpy(current, old + k * width, static_cast<std::size_t>(width) * 2);
    for (std::int64_t s = 0; s < width; ++s) {
      const float p = previous[s];
      const float step = (static_cast<float>(current[s]) - p) / static_cast<float>(g);
      float value = p;
      for (int j = 1; j < g; ++j) {
        value += step;
        // Adding 0.5 and truncating rounds halves up for non-negative values; for negatives the
        // int cast truncates toward zero. Example: previous 0, current 9 and g 3 give a step of 3,
        // writing 3 and 6 between them, with 9 stored at k * g.
        out[((k - 1) * g + j) * width + s] = static_cast<std::int16_t>(static_cast<int>(value + 0.5f));
      }
      out[k * g * width + s] = current[s];
    }
    std::memcpy(previous, current, sizeof previous);
  }
  WvWaveHeader& h = sets_[0].header;
  h.samplesPerChannel = static_cast<int>(newFrames);
  h.samplingPeriodMs = sets_[0].rateTable.periodMs[targetClock];
  ApplyAfterChange();
  return 1;
}

// Scales each event-mark position by the old period over the new one, taking the old period from
// the live header's current value. Example: going from 1 ms to 0.5 ms gives r 2, so a mark at 100
// moves to 200. A zero new period, a zero ratio or a NaN ratio leaves the marks unchanged.
void CWvRecConditionFunc::RescaleEventMarks(double newPeriodMs) {
  WvWaveHeader& h = sets_[0].header;
  if (newPeriodMs == 0.0) return;
  double r = h.samplingPeriodMs / newPeriodMs;
  if (r == 0.0 || !(r == r)) return;
  // Positions are worked out in double and clamped before they become integers, so no ratio
  // of periods can overflow the conversion.
  const double limit = std::min(std::floor(std::max(0, h.samplesPerChannel) * r + 0.99999), double(INT_MAX) + 1.0);
  int count = std::clamp(h.eventMarkCount, 0, wv::kEventMarkSlots);
  for (int i = 0; i < count; ++i) {
    double position = std::floor(h.eventMarks[i].position * r);
    if (position >= limit) position = limit - 1;
    h.eventMarks[i].position = static_cast<int>(std::clamp(position, 0.0, double(INT_MAX)));
  }
}
