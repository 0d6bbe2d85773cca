// Edits of the loaded or recorded waveform and the upkeep of the event marks they move.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/base/msgbox.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/display_channel_order.h"
#include "recorder/core/message_helpers.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/core/view_link.h"

namespace {
// Shown by ApplyConstantOperation when the chosen channel is not recorded.
constexpr const char* kUnrecordedChannelText = "設定された処理ＣＨは、使用出来ません。";

// Frames present both in the header and in the buffer: min(samplesPerChannel, usable values /
// width). Example: 1000 samples, 4 channels and 3000 usable values give 750. The width is at least
// 1, so zero active channels cannot divide by zero. Without a buffer or samples the result is 0,
// which makes the bounds checks of the edits below fail.
std::int64_t LiveFrames(const WvWaveHeader& h) {
  if (!g_pSampleMem || !g_pSampleMem->buffer || h.samplesPerChannel <= 0) return 0;
  std::int64_t width = std::max(1, h.activeChannelCount);
  return std::min<std::int64_t>(h.samplesPerChannel, g_pSampleMem->UsableValues() / width);
}

// Engineering value to a 16-bit count in single precision, limited to the 16-bit range.
std::int16_t FloatToCount(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 32767.0f) return 32767;
  if (value <= -32768.0f) return -32768;
  // The int cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
  return static_cast<std::int16_t>(static_cast<int>(value));
}
}  // namespace

// The view gets focus before the dialog opens. The answer is also stored through g_pAnswerWord
// when that is set, and callers go on only on IDYES.
int CWvRecConditionFunc::AskEdit(const char* question) {
  FocusView();
  int answer = AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION);
  if (g_pAnswerWord) *g_pAnswerWord = answer;
  return answer;
}

// Frames are contiguous with FrameWidth 16-bit values each, hence count × width × 2 bytes. memmove
// is needed because deleting copies a range onto an overlapping earlier one.
void CWvRecConditionFunc::MoveFrames(std::int64_t from, std::int64_t to, std::int64_t count) {
  if (count <= 0 || from == to) return;
  const std::int64_t width = FrameWidth();
  std::memmove(Buffer() + to * width, Buffer() + from * width, static_cast<std::size_t>(count * width) * 2);
}

// Only set 0 is changed. The length is recomputed from frames and period, e.g. 600 frames × 20 ms
// = 12 s, and the length change is applied before the callers rewrite the marks.
void CWvRecConditionFunc::FinishLengthChange(int newFrames) {
  WvWaveHeader& h = sets_[0].header;
  h.samplesPerChannel = newFrames;
  h.recordLengthSec = std::max(0.0, newFrames * h.samplingPeriodMs / 1000.0);
  ApplyAfterChange();
}

// Keeps frames frame..n-1. Example: n 1000, frame 200 moves 800 frames to the start. Marks below
// 200 are dropped and the rest shift by -200. The question is asked before the bounds check.
int CWvRecConditionFunc::DeleteLeftOfCursor(int frame) {
  if (AskEdit("サーチカーソルの左側を削除しますか？") != IDYES) return 0;
  CWaitCursor wait;
  std::int64_t n = LiveFrames(sets_[0].header);
  if (frame < 0 || frame >= n) return 0;
  MoveFrames(frame, 0, n - frame);
  FinishLengthChange(static_cast<int>(n - frame));
  MarksAfterDeleteLeft(frame);
  return 1;
}

// Keeps frames 0..frame, so no data moves and only the length and marks change.
int CWvRecConditionFunc::DeleteRightOfCursor(int frame) {
  if (AskEdit("サーチカーソルの右側を削除しますか？") != IDYES) return 0;
  std::int64_t n = LiveFrames(sets_[0].header);
  if (frame < 0 || frame >= n) return 0;
  FinishLengthChange(frame + 1);
  MarksAfterDeleteRight(frame);
  return 1;
}

// Cursor order does not matter, and lo..hi is removed inclusive. Example: n 100, cursors 60 and 20
// move frames 61..99 (39 frames) to 20, leaving 100 - 41 = 59 frames.
int CWvRecConditionFunc::DeleteSection(int first, int second) {
  if (AskEdit("2本カーソル区間を削除しますか？") != IDYES) return 0;
  CWaitCursor wait;
  std::int64_t n = LiveFrames(sets_[0].header);
  if (first < 0 || second < 0 || first >= n || second >= n) return 0;
  int lo = std::min(first, second);
  int hi = std::max(first, second);
  MoveFrames(hi + 1, lo, n - hi - 1);
  FinishLengthChange(static_cast<int>(n - (hi - lo + 1)));
  MarksAfterDeleteSection(lo, hi);
  return 1;
}

// Keeps only lo..hi, moved to the start. Cursors 20 and 60 leave 41 frames.
int CWvRecConditionFunc::CutSection(int first, int second) {
  if (AskEdit("2本カーソル区間を切り取りますか？") != IDYES) return 0;
  CWaitCursor wait;
  std::int64_t n = LiveFrames(sets_[0].header);
  if (first < 0 || second < 0 || first >= n || second >= n) return 0;
  int lo = std::min(first, second);
  int hi = std::max(first, second);
  MoveFrames(lo, 0, hi - lo + 1);
  FinishLengthChange(hi - lo + 1);
  MarksAfterCutSection(lo, hi);
  return 1;
}

// Zeroes lo..hi in each channel of the display order; the length and the marks stay as they are.
// The display count is clamped to the channel count before indexing.
int CWvRecConditionFunc::ZeroSection(int first, int second) {
  if (AskEdit("2本カーソル区間にゼロを代入しますか？") != IDYES) return 0;
  CWaitCursor wait;
  std::int64_t n = LiveFrames(sets_[0].header);
  if (first < 0 || second < 0 || first >= n || second >= n) return 0;
  int lo = std::min(first, second);
  int hi = std::max(first, second);
  int count = g_pDisplayOrder ? std::clamp(g_pDisplayOrder->count, 0, wv::kChannelCount) : 0;
  const std::int64_t width = FrameWidth();
  for (int k = 0; k < count; ++k) {
    std::int16_t* p = Buffer() + SlotOf(g_pDisplayOrder->order[k]);
    for (std::int64_t i = lo; i <= hi; ++i) p[i * width] = 0;
  }
  return 1;
}

// Only channels in the display order whose selection flag is 1 are changed, over every live frame.
int CWvRecConditionFunc::ZeroNegativePerspiration() {
  if (AskEdit("<発汗波形>の負の数値にゼロを代入しますか？") != IDYES) return 0;
  CWaitCursor wait;
  std::int64_t n = LiveFrames(sets_[0].header);
  int count = g_pDisplayOrder ? std::clamp(g_pDisplayOrder->count, 0, wv::kChannelCount) : 0;
  const std::int64_t width = FrameWidth();
  for (int k = 0; k < count; ++k) {
    int c = wv::ClampChannel(g_pDisplayOrder->order[k]);
    if (g_pDisplayOrder->selection[c] != 1) continue;
    std::int16_t* p = Buffer() + SlotOf(c);
    for (std::int64_t i = 0; i < n; ++i) {
      if (p[i * width] < 0) p[i * width] = 0;
    }
  }
  return 1;
}

// Types 0..3 add, subtract, multiply or divide the engineering values by the constant. Operations
// that leave values unchanged return 1 without touching data, and dividing by zero is refused.
// Multiplying by zero writes zero counts directly.
int CWvRecConditionFunc::ApplyConstantOperation(int channel, int type, double constant) {
  channel = wv::ClampChannel(channel);
  // A channel that is not recorded has no column in the frames: refused, nothing changes.
  if (sets_[0].header.inputFlags[channel] != 1) {
    AfxMessageBox(kUnrecordedChannelText, MB_OK | MB_ICONERROR);
    return 0;
  }
  if ((type == 0 || type == 1) && constant == 0.0) return 1;
  if ((type == 2 || type == 3) && constant == 1.0) return 1;
  if (type == 3 && constant == 0.0) {
    AfxMessageBox("ゼロ除算エラー", MB_OK | MB_ICONERROR);
    return 0;
  }
  std::int64_t n = LiveFrames(sets_[0].header);
  std::int16_t* p = Buffer() ? Buffer() + SlotOf(channel) : nullptr;
  const std::int64_t width = FrameWidth();
  if (type == 2 && constant == 0.0) {
    for (std::int64_t i = 0; i < n; ++i) p[i * width] = 0;
    return 1;
  }
  // Other operations go through the channel's float copy in the work area, so n is also limited by
  // its capacity.
  if (n <= 0) return 1;
  ChannelToFloatWorkArea(channel);
  n = std::min(n, g_pSampleMem->WorkFloatCapacity());
  const WvChannelRecord& r = sets_[0].header.channels[channel];
  const float x = static_cast<float>(constant);
  const float inverseSlope = static_cast<float>(r.inverseSlope);
  const float inverseOffset = static_cast<float>(r.inverseOffset);
  const float countsPerVolt = static_cast<float>(r.countsPerVolt);
  constexpr std::int64_t kChunk = 4096;
  float chunk[kChunk];
  // Work floats are processed 4096 at a time through a stack buffer. Each result is written back
  // both to the work area and as a 16-bit count.
  for (std::int64_t first = 0; first < n; first += kChunk) {
    std::int64_t m = std::min(kChunk, n - first);
    g_pSampleMem->ReadWorkFloats(first, m, chunk);
    for (std::int64_t i = 0; i < m; ++i) {
      float v = chunk[i];
      switch (type) {
        case 0: v = v + x; break;
        case 1: v = v - x; break;
        case 2: v = v * x; break;
        case 3: v = v / x; break;
        default: break;
      }
      chunk[i] = v;
      // Count = (inverseSlope × v + inverseOffset) × countsPerVolt. Example: 0.5 × 3 + 0 = 1.5 V,
      // times 1000 counts per volt gives 1500.
      p[(first + i) * width] = FloatToCount((inverseSlope * v + inverseOffset) * countsPerVolt);
    }
    g_pSampleMem->WriteWorkFloats(first, m, chunk);
  }
  return 1;
}

// Moves one channel's column by count frames and zeroes the vacated frames; other channels are
// untouched. A count of n or more zeroes the whole column. Fewer than 2 frames or a count below 1
// does nothing.
int CWvRecConditionFunc::ShiftChannel(int channel, int directionLater, int count) {
  std::int64_t n = LiveFrames(sets_[0].header);
  if (n < 2 || count < 1) return 0;
  // A channel that is not recorded has no column: its slot would be another channel's.
  if (sets_[0].header.inputFlags[wv::ClampChannel(channel)] != 1) return 0;
  std::int64_t k = std::min<std::int64_t>(count, n);
  std::int16_t* p = Buffer() + SlotOf(channel);
  const std::int64_t width = FrameWidth();
  // Moving later runs backward so each source is read before it is overwritten. Example: n 5, k 2
  // turns a b c d e into 0 0 a b c.
  if (directionLater != 0) {
    for (std::int64_t i = n - 1; i >= k; --i) p[i * width] = p[(i - k) * width];
    for (std::int64_t i = 0; i < k; ++i) p[i * width] = 0;
  } else {
    for (std::int64_t i = 0; i < n - k; ++i) p[i * width] = p[(i + k) * width];
    for (std::int64_t i = n - k; i < n; ++i) p[i * width] = 0;
  }
  return 1;
}

// ---- Event-mark upkeep ------------------------------------------------------------------------

namespace {
// Rewrites the marks keeping those for which keep(position) gives a new position >= 0; stops at
// the first mark for which it gives -2.
template <typename Rule>
void RewriteMarks(WvWaveHeader& h, Rule rule) {
  // Marks are compacted in place; kept never exceeds i, so a write never overtakes a read. Both
  // the count and each mark type are clamped to their ranges.
  int count = std::clamp(h.eventMarkCount, 0, wv::kEventMarkSlots);
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    WvEventMark mark = h.eventMarks[i];
    int position = rule(mark.position);
    if (position == -2) break;
    if (position < 0) continue;
    h.eventMarks[kept].type = std::clamp(mark.type, 0, wv::kMaxEventMarkType);
    h.eventMarks[kept].position = std::max(0, position);
    ++kept;
  }
  h.eventMarkCount = kept;
}
}  // namespace

// Example a 200: a mark at 150 is dropped and one at 250 becomes 50.
void CWvRecConditionFunc::MarksAfterDeleteLeft(int a) {
  RewriteMarks(sets_[0].header, [a](int p) { return p >= a ? p - a : -1; });
}

// A mark past a ends the scan, dropping it and every mark after it.
void CWvRecConditionFunc::MarksAfterDeleteRight(int a) {
  RewriteMarks(sets_[0].header, [a](int p) { return p <= a ? p : -2; });
}

// Example lo 20, hi 60: 10 stays, 40 is dropped and 70 becomes 70 - 41 = 29.
void CWvRecConditionFunc::MarksAfterDeleteSection(int lo, int hi) {
  RewriteMarks(sets_[0].header, [lo, hi](int p) {
    if (p < lo) return p;
    if (p <= hi) return -1;
    return p - (hi - lo + 1);
  });
}

// Marks before lo are dropped and marks inside shift by -lo, e.g. 35 becomes 15 for lo 20. The
// first mark past hi ends the scan.
void CWvRecConditionFunc::MarksAfterCutSection(int lo, int hi) {
  RewriteMarks(sets_[0].header, [lo, hi](int p) {
    if (p < lo) return -1;
    if (p <= hi) return p - lo;
    return -2;
  });
}
