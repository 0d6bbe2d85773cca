// Reading and writing one channel of the interleaved frames, engineering values, the cursor
// readouts and the section statistics of the index data.
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/base/msgbox.h"
#include "recorder/core/analysis_link.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/display_channel_order.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/core/view_link.h"

namespace {

// Values work area k can hold (the capacity per channel), bounded by the usable buffer.
std::int64_t WorkAreaValues(int k) {
  // Capacity is the distance between the first two offsets, capped by the usable buffer left after
  // area k starts: offsets 0 and 1,000,000, usable 3,500,000, area 3 at 3,000,000 give 500,000.
  // Never negative.
  if (!g_pSampleMem || !g_pSampleMem->buffer) return 0;
  const std::int64_t* off = g_pSampleMem->workAreaOffsets;
  std::int64_t size = off[1] - off[0];
  std::int64_t room = g_pSampleMem->UsableValues() - off[k];
  return std::max<std::int64_t>(0, std::min(size, room));
}
// Sums and maxima of every slot over n frames. Blocks of 65,536 frames keep 32-bit partial sums
// exact (65,536 x 32,767 < 2^31) so the loop over the slots vectorises; W > 0 fixes the width.
template <int W>
void AccumulateSlots(const std::int16_t* frames, std::int64_t n, int width, std::int64_t* sums, int* highest) {
  // Sums start at 0 and maxima at the lowest int16; the width must not exceed kChannelCount
  // because the per-block arrays hold that many slots.
  const int w = W > 0 ? W : width;
  for (int s = 0; s < w; ++s) {
    sums[s] = 0;
    highest[s] = -32768;
  }
  constexpr std::int64_t kBlock = 65536;
  for (std::int64_t first = 0; first < n; first += kBlock) {
    const std::int64_t m = std::min(kBlock, n - first);
    std::int32_t partial[wv::kChannelCount] = {};
    std::int16_t top[wv::kChannelCount];
    for (int s = 0; s < wv::kChannelCount; ++s) top[s] = -32768;
    const std::int16_t* frame = frames + first * w;
    for (std::int64_t i = 0; i < m; ++i, frame += w) {
      for (int s = 0; s < (W > 0 ? W : w); ++s) {
        partial[s] += frame[s];
        top[s] = frame[s] > top[s] ? frame[s] : top[s];
      }
    }
    // Each block's 32-bit partials fold into the 64-bit sums and int maxima before the next block
    // starts.
    for (int s = 0; s < w; ++s) {
      sums[s] += partial[s];
      highest[s] = std::max<int>(highest[s], top[s]);
    }
  }
}
}  // namespace

// A frame holds one int16 per active channel; SlotOf maps a channel number to its place in the
// frame through set 0's channelToSlot.
int CWvRecConditionFunc::FrameWidth() const { return sets_[0].header.activeChannelCount; }

int CWvRecConditionFunc::SlotOf(int channel) const { return sets_[0].channelToSlot[wv::ClampChannel(channel)]; }

std::int16_t* CWvRecConditionFunc::Buffer() const { return g_pSampleMem ? g_pSampleMem->buffer : nullptr; }

// Frames that really lie inside the usable buffer (a damaged header cannot make us read past it).
static std::int64_t ValidFrames(const WvWaveHeader& h) {
  // The width is kept at least 1 for the division: 10,000 samples per channel, width 4 and 30,000
  // usable values give 7,500 frames.
  if (!g_pSampleMem || !g_pSampleMem->buffer || h.samplesPerChannel <= 0) return 0;
  std::int64_t width = std::max(1, h.activeChannelCount);
  return std::min<std::int64_t>(h.samplesPerChannel, g_pSampleMem->UsableValues() / width);
}

int CWvRecConditionFunc::GetRawSample(int channel, int frame) const {
  // Cheap bounds (no division): callers read sample by sample.
  const std::int64_t width = FrameWidth();
  // end is one past the frame's last value; a frame outside the header or the buffer reads as 0,
  // the same as a real zero sample.
  const std::int64_t end = (static_cast<std::int64_t>(frame) + 1) * width;
  if (frame < 0 || frame >= sets_[0].header.samplesPerChannel || !Buffer() || end > g_pSampleMem->UsableValues()) {
    return 0;
  }
  return Buffer()[static_cast<std::int64_t>(frame) * width + SlotOf(channel)];
}

// out needs room for every valid frame; the header's sample count is returned even when fewer
// frames, or none, were copied.
int CWvRecConditionFunc::CopyChannelOut(int channel, std::int16_t* out) const {
  std::int64_t n = ValidFrames(sets_[0].header);
  if (n <= 0) return sets_[0].header.samplesPerChannel;
  const std::int16_t* p = Buffer() + SlotOf(channel);
  const int width = FrameWidth();
  for (std::int64_t i = 0; i < n; ++i) out[i] = p[i * width];
  return sets_[0].header.samplesPerChannel;
}

void CWvRecConditionFunc::ReadChannelSection(int channel, int start, int count, std::int16_t* out) const {
  std::int64_t n = ValidFrames(sets_[0].header);
  // Starts outside the record and counts above the whole record are refused; otherwise the copy
  // stops at the last frame: 1,000 frames, start 900, count 500 copy 100 values.
  if (start < 0 || start >= n || count <= 0 || count > n) return;
  std::int64_t m = std::min<std::int64_t>(n - start, count);
  const std::int16_t* p = Buffer() + static_cast<std::int64_t>(start) * FrameWidth() + SlotOf(channel);
  const int width = FrameWidth();
  for (std::int64_t i = 0; i < m; ++i) out[i] = p[i * width];
}

void CWvRecConditionFunc::WriteChannelSection(int channel, int start, int count, const std::int16_t* in) {
  std::int64_t n = ValidFrames(sets_[0].header);
  if (start < 0 || start >= n || count <= 0 || count > n) return;
  std::int64_t m = std::min<std::int64_t>(n - start, count);
  std::int16_t* p = Buffer() + static_cast<std::int64_t>(start) * FrameWidth() + SlotOf(channel);
  const int width = FrameWidth();
  for (std::int64_t i = 0; i < m; ++i) p[i * width] = in[i];
}

// Both ends are clamped into the record and included, and out[0] holds frame a: first -5, last 20
// in 10 frames copy frames 0 to 9; reversed ends copy nothing.
void CWvRecConditionFunc::CopyChannelSamples(int channel, int first, int last, std::int16_t* out) const {
  std::int64_t n = ValidFrames(sets_[0].header);
  std::int64_t a = std::max<std::int64_t>(0, std::min<std::int64_t>(first, n - 1));
  std::int64_t b = std::max<std::int64_t>(0, std::min<std::int64_t>(last, n - 1));
  if (n <= 0 || b < a) return;
  const std::int16_t* p = Buffer() + SlotOf(channel);
  const int width = FrameWidth();
  for (std::int64_t i = a; i <= b; ++i) out[i - a] = p[i * width];
}

// Area 3 holds the channel contiguously, area[i] taken from frame i, up to the smaller of the
// frame count and the area's capacity.
void CWvRecConditionFunc::CopyChannelToWorkArea(int channel) {
  std::int64_t n = std::min(ValidFrames(sets_[0].header), WorkAreaValues(3));
  if (n <= 0) return;
  std::int16_t* area = g_pSampleMem->GetArea(3);
  const std::int16_t* p = Buffer() + SlotOf(channel);
  const int width = FrameWidth();
  for (std::int64_t i = 0; i < n; ++i) area[i] = p[i * width];
}

// Writes area[i] back to frame i for the inclusive range first..last, so area 3 must still hold
// the layout CopyChannelToWorkArea left.
void CWvRecConditionFunc::CopyWorkAreaToChannel(int channel, int first, int last) {
  std::int64_t n = std::min(ValidFrames(sets_[0].header), WorkAreaValues(3));
  std::int64_t a = std::max(0, first);
  std::int64_t b = std::min<std::int64_t>(last, n - 1);
  if (n <= 0 || b < a) return;
  const std::int16_t* area = g_pSampleMem->GetArea(3);
  std::int16_t* p = Buffer() + SlotOf(channel);
  const int width = FrameWidth();
  for (std::int64_t i = a; i <= b; ++i) p[i * width] = area[i];
}

// Converts with the formula of RawCountToValue in single precision, 4096 values at a time through
// a stack chunk, each stored at its frame offset by WriteWorkFloats; the count is capped by
// WorkFloatCapacity.
void CWvRecConditionFunc::ChannelToFloatWorkArea(int channel) {
  std::int64_t n = ValidFrames(sets_[0].header);
  if (n <= 0) return;
  n = std::min(n, g_pSampleMem->WorkFloatCapacity());
  const WvChannelRecord& r = sets_[0].header.channels[wv::ClampChannel(channel)];
  const float vpc = static_cast<float>(r.voltsPerCount);
  const float slope = static_cast<float>(r.slope);
  const float offset = static_cast<float>(r.offset);
  const std::int16_t* p = Buffer() + SlotOf(channel);
  const int width = FrameWidth();
  constexpr std::int64_t kChunk = 4096;
  float chunk[kChunk];
  for (std::int64_t first = 0; first < n; first += kChunk) {
    std::int64_t m = std::min(kChunk, n - first);
    for (std::int64_t i = 0; i < m; ++i) chunk[i] = static_cast<float>(p[(first + i) * width]) * vpc * slope + offset;
    g_pSampleMem->WriteWorkFloats(first, m, chunk);
  }
}

double CWvRecConditionFunc::SampleToValue(int channel, int frame) const {
  return RawCountToValue(channel, GetRawSample(channel, frame));
}

// out is zeroed first; values run from start to start + count clipped to the record and outLength:
// 1,000 frames, start 990, count 20 fill out[0..9] and leave the rest 0.
int CWvRecConditionFunc::ReadChannelValues(int channel, int start, int count, int outLength, double* out) const {
  if (outLength > 0) std::fill(out, out + outLength, 0.0);
  std::int64_t n = ValidFrames(sets_[0].header);
  std::int64_t m = 0;
  if (start >= 0) {
    m = std::max<std::int64_t>(0, std::min<std::int64_t>(n, static_cast<std::int64_t>(start) + count) - start);
    m = std::min<std::int64_t>(m, std::max(0, outLength));
  }
  if (m > 0) {
    const WvChannelRecord& r = sets_[0].header.channels[wv::ClampChannel(channel)];
    const double scale = r.voltsPerCount * r.slope;
    const double offset = r.offset;
    const std::int16_t* p = Buffer() + static_cast<std::int64_t>(start) * FrameWidth() + SlotOf(channel);
    const int width = FrameWidth();
    for (std::int64_t i = 0; i < m; ++i) out[i] = p[i * width] * scale + offset;
  }
  // The count read, even 0, goes to the analysis engine whenever its callback is registered.
  if (GetAnalysisLink().storeReadValueCount) GetAnalysisLink().storeReadValueCount(static_cast<int>(m));
  return static_cast<int>(m);
}

int CWvRecConditionFunc::ReadChannelValuesFrom(int channel, int lead, int start, int count, int outLength,
                                               double* out) const {
  if (outLength <= 0) {
    if (GetAnalysisLink().storeReadValueCount) GetAnalysisLink().storeReadValueCount(0);
    return 0;
  }
  std::fill(out, out + outLength, 0.0);
  std::int64_t n = ValidFrames(sets_[0].header);
  // The window begins lead frames before start; lead 50, start 20 give o -30, so a gap of 30 and
  // reading from frame 0 into out[30].
  std::int64_t o = static_cast<std::int64_t>(start) - lead;
  std::int64_t gap = 0;
  if (o < 0) {
    gap = std::min<std::int64_t>(-o, outLength);
    o = 0;
  }
  // r is limited by the record end and by the room after the gap: count 200, outLength 200 and gap
  // 30 read 170 values.
  std::int64_t r = std::max<std::int64_t>(0, std::min<std::int64_t>(count + o, n) - o);
  r = std::min<std::int64_t>(r, outLength - gap);
  if (r > 0) {
    const WvChannelRecord& rec = sets_[0].header.channels[wv::ClampChannel(channel)];
    const double scale = rec.voltsPerCount * rec.slope;
    const std::int16_t* p = Buffer() + o * FrameWidth() + SlotOf(channel);
    const int width = FrameWidth();
    for (std::int64_t i = 0; i < r; ++i) out[gap + i] = p[i * width] * scale + rec.offset;
  }
  // The gap is filled with the mean of the gap values that follow it, out[30..59] in the example,
  // divided by gap.
  if (gap > 0) {
    double sum = 0.0;
    for (std::int64_t j = gap; j < 2 * gap && j < outLength; ++j) sum += out[j];
    double mean = sum / static_cast<double>(gap);
    std::fill(out, out + gap, mean);
  }
  // When the window runs past the record, out after the values read is filled with the sum over
  // the q positions before end divided by q, q being lead capped at the record length.
  if (count + o > n) {
    std::int64_t q = std::min<std::int64_t>(n, lead);
    std::int64_t end = gap + r;  // one past the last value read
    std::int64_t begin = std::max<std::int64_t>(0, end - q);
    if (end > begin) {
      double sum = 0.0;
      for (std::int64_t j = begin; j < end; ++j) sum += out[j];
      double mean = sum / static_cast<double>(q);
      std::fill(out + end, out + outLength, mean);
    }
  }
  if (GetAnalysisLink().storeReadValueCount) GetAnalysisLink().storeReadValueCount(static_cast<int>(r));
  return static_cast<int>(r);
}

// One volt and value per displayed channel in display order; the slot comes from order.position,
// clamped into the frame, and a frame outside the record gives 0 V and the offset.
int CWvRecConditionFunc::ReadFrameValues(int frame, double* volts, double* values) const {
  if (!g_pDisplayOrder) return 0;
  const CWvDisplayChannelOrder& order = *g_pDisplayOrder;
  int count = std::clamp(order.count, 0, wv::kChannelCount);
  bool inside = frame >= 0 && frame < ValidFrames(sets_[0].header);
  for (int k = 0; k < count; ++k) {
    int c = wv::ClampChannel(order.order[k]);
    const WvChannelRecord& r = sets_[0].header.channels[c];
    int slot = std::clamp(order.position[c], 0, std::max(0, FrameWidth() - 1));
    int raw = inside ? Buffer()[static_cast<std::int64_t>(frame) * FrameWidth() + slot] : 0;
    volts[k] = raw * r.voltsPerCount;
    values[k] = volts[k] * r.slope + r.offset;
  }
  return count;
}

// raw[k] takes the calibration of the k-th displayed channel, or of channel k without a display
// order; the loop stops at kChannelCount but n is returned as given.
int CWvRecConditionFunc::CountsToValues(int n, const std::int32_t* raw, double* values) const {
  int count = std::clamp(n, 0, wv::kChannelCount);
  for (int k = 0; k < count; ++k) {
    int c = g_pDisplayOrder ? wv::ClampChannel(g_pDisplayOrder->order[k]) : k;
    const WvChannelRecord& r = sets_[0].header.channels[c];
    values[k] = raw[k] * r.voltsPerCount * r.slope + r.offset;
  }
  return n;
}

// end is included but clipped to the last frame; the strict comparison keeps the earliest of equal
// maxima. An empty range returns 0, the same as frame 0.
int CWvRecConditionFunc::FindMaxSample(int channel, int start, int end) const {
  if (start >= end) return 0;
  std::int64_t n = ValidFrames(sets_[0].header);
  std::int64_t s = std::max(0, start);
  std::int64_t e = std::min<std::int64_t>(end, n - 1);
  if (e < s) return 0;
  const std::int16_t* p = Buffer() + SlotOf(channel);
  const int width = FrameWidth();
  std::int64_t best = s;
  for (std::int64_t i = s + 1; i <= e; ++i) {
    if (p[i * width] > p[best * width]) best = i;
  }
  return static_cast<int>(best);
}

namespace {
struct CursorSection {
  std::int64_t lo = 0;
  std::int64_t hi = -1;  // empty when hi < lo
};

// Inclusive section between the first two cursors in either order, clipped to the record: cursors
// 800 and 300 in 500 frames give 300..499. Without cursors it stays empty.
CursorSection SectionBetweenCursors(std::int64_t frames) {
  CursorSection section;
  if (!g_pLineCursors) return section;
  std::int64_t a = g_pLineCursors->cursorPositions[0];
  std::int64_t b = g_pLineCursors->cursorPositions[1];
  section.lo = std::max<std::int64_t>(0, std::min(a, b));
  section.hi = std::min<std::int64_t>(std::max(a, b), frames - 1);
  return section;
}
}  // namespace

// An empty section gives 0.0 rather than the channel's offset; otherwise the lowest count is
// converted.
double CWvRecConditionFunc::GetMinBetweenCursors(int channel) const {
  CursorSection s = SectionBetweenCursors(ValidFrames(sets_[0].header));
  if (s.hi < s.lo) return 0.0;
  const std::int16_t* p = Buffer() + SlotOf(channel);
  const int width = FrameWidth();
  int lowest = p[s.lo * width];
  for (std::int64_t i = s.lo + 1; i <= s.hi; ++i) lowest = std::min<int>(lowest, p[i * width]);
  return RawCountToValue(channel, lowest);
}

double CWvRecConditionFunc::GetMaxBetweenCursors(int channel) const {
  CursorSection s = SectionBetweenCursors(ValidFrames(sets_[0].header));
  if (s.hi < s.lo) return 0.0;
  const std::int16_t* p = Buffer() + SlotOf(channel);
  const int width = FrameWidth();
  int highest = p[s.lo * width];
  for (std::int64_t i = s.lo + 1; i <= s.hi; ++i) highest = std::max<int>(highest, p[i * width]);
  return RawCountToValue(channel, highest);
}

// Returns a count, not a value: the mean is rounded by adding 0.5 and truncating, so 3.5 becomes 4
// and -3.7 becomes -3. lo equal to hi gives 0.
double CWvRecConditionFunc::GetMeanBetween(int channel, int lo, int hi) const {
  if (lo >= hi) return 0.0;
  std::int64_t n = ValidFrames(sets_[0].header);
  std::int64_t a = std::max(0, lo);
  std::int64_t b = std::min<std::int64_t>(hi, n - 1);
  if (b < a) return 0.0;
  const std::int16_t* p = Buffer() + SlotOf(channel);
  const int width = FrameWidth();
  double sum = 0.0;
  for (std::int64_t i = a; i <= b; ++i) sum += p[i * width];
  return static_cast<double>(static_cast<long long>(sum / static_cast<double>(b - a + 1) + 0.5));
}

// Type 0 needs exactly one cursor shown, types 1 to 4 exactly two; then first-cursor value, mean
// of both cursor values, section mean, minimum, maximum.
double CWvRecConditionFunc::GetCursorReadout(int type, int channel) const {
  if (type < 0 || type > 4) return 0.0;
  const CWvLineCursorSet* cursors = g_pLineCursors;
  int needed = type == 0 ? 1 : 2;
  if (!cursors || !cursors->cursorsOn || cursors->requestedCount != needed) {
    AfxMessageBox(type == 0 ? "サーチカーソルが表示されていません。" : "区間指定の<2本カーソル>が表示されていません。",
                  MB_OK | MB_ICONERROR);
    return 0.0;
  }
  int first = cursors->cursorPositions[0];
  int second = cursors->cursorPositions[1];
  switch (type) {
    case 0: return SampleToValue(channel, first);
    case 1: return (SampleToValue(channel, second) + SampleToValue(channel, first)) * 0.5;
    case 2: return RawCountToValue(channel, GetMeanBetween(channel, std::min(first, second), std::max(first, second)));
    case 3: return GetMinBetweenCursors(channel);
    default: return GetMaxBetweenCursors(channel);
  }
}

// The row is cleared before the checks, so a refused section leaves it zeroed with result 0; both
// frames must lie in the record, in either order, and undisplayed channels stay unused.
int CWvRecConditionFunc::ComputeSectionStatistics(int first, int second, WvIndexRow& row) const {
  FocusView();
  CWaitCursor wait;
  row.startTime = 0.0;
  row.endTime = 0.0;
  for (WvIndexChannelEntry& e : row.channels) {
    e.used = 0;
    e.mean = 0.0;
    e.maximum = 0.0;
    e.amount = 0.0;
  }
  std::int64_t frames = ValidFrames(sets_[0].header);
  if (first < 0 || second < 0 || first >= frames || second >= frames) return 0;
  std::int64_t s = std::min(first, second);
  std::int64_t e = std::max(first, second);
  std::int64_t n = e - s + 1;
  double periodSec = sets_[0].header.samplingPeriodMs / 1000.0;
  int count = g_pDisplayOrder ? std::clamp(g_pDisplayOrder->count, 0, wv::kChannelCount) : 0;
  const int width = FrameWidth();
  // One pass over the frames accumulates every slot in integers (exact over any section length;
  // a float sum drifts on long sections); each displayed channel then takes its slot's figures.
  std::int64_t slotSums[wv::kChannelCount] = {};
  int slotHighest[wv::kChannelCount];
  std::fill(std::begin(slotHighest), std::end(slotHighest), -32768);
  if (count > 0 && width > 0) {
    const std::int16_t* section = Buffer() + s * width;
    if (width == wv::kChannelCount) {
      AccumulateSlots<wv::kChannelCount>(section, n, width, slotSums, slotHighest);
    } else {
      AccumulateSlots<0>(section, n, width, slotSums, slotHighest);
    }
  }
  for (int k = 0; k < count; ++k) {
    const int c = wv::ClampChannel(g_pDisplayOrder->order[k]);
    const int slot = SlotOf(c);
    const WvChannelRecord& r = sets_[0].header.channels[c];
    const double scale = r.voltsPerCount * r.slope;
    // Means are the slot sums over n frames scaled to values; the maximum is raised to at least
    // -32767 counts before scaling.
    const double mean = static_cast<double>(slotSums[slot]) / static_cast<double>(n) * scale + r.offset;
    WvIndexChannelEntry& entry = row.channels[c];
    entry.used = 1;
    entry.mean = mean;
    entry.maximum = std::max(-32767, slotHighest[slot]) * scale + r.offset;
    // amount is the mean times the section's length in minutes: mean 2 over 6,000 frames of 10 ms,
    // 60 s, gives 2.
    entry.amount = mean * static_cast<double>(n) * periodSec / 60.0;
  }
  row.startTime = static_cast<double>(s) * periodSec;
  row.endTime = static_cast<double>(e) * periodSec;
  return 1;
}

// Copies n frames packed into dest from value offset p, stepping k frames (k below 1 counts as 1);
// frames outside the usable block are skipped, leaving dest there untouched. Width 4, k 2, p 0, n
// 3 read offsets 0, 8, 16 and return 24.
std::int64_t CopyFrames(std::int64_t p, std::int64_t n, int k, std::int16_t* dest) {
  if (!g_pRecCondition || !g_pSampleMem || !g_pSampleMem->buffer) return p;
  const std::int64_t width = g_pRecCondition->LiveHeader().activeChannelCount;
  const std::int64_t step = width * std::max(k, 1);
  const std::int64_t usable = g_pSampleMem->UsableValues();
  std::int64_t pos = p;
  for (std::int64_t i = 0; i < n; ++i, pos += step) {
    if (pos < 0 || pos + width > usable) continue;  // never read outside the usable block
    std::memcpy(dest + i * width, g_pSampleMem->buffer + pos, static_cast<std::size_t>(width) * 2);
  }
  return p + n * step;
}
