// Event marks (letters or comments above the frame with a line or a tick) and index marks
// (dashed double lines with the interval number).
#include <algorithm>
#include <cmath>

#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"
#include "recorder/display/mark_painter.h"
#include "recorder/display/wave_graph.h"

using namespace wv::graph;

// Types 1 to 4 are kept; any other value is stored as 0.
void CWvWaveGraphFunc::SetEventDrawType(int type) { viewSettings.eventDrawType = (type >= 1 && type <= 4) ? type : 0; }

std::string CWvWaveGraphFunc::GetEventDrawTypeText(int type) {
  switch (type) {
    case kEventLetterTick: return "記号(A,B,.,T)";
    case kEventLetterLine: return "記号・ﾗｲﾝ";
    case kEventCommentLine: return "ｺﾒﾝﾄ・ﾗｲﾝ";
    case kEventCommentTick: return "ｺﾒﾝﾄ・目盛線";
    default: return "未表示";
  }
}

// An event mark: its letter or comment above the frame, then its line over the frame's full
// height or its tick under the frame's top, in slot 53.
void CWvWaveGraphFunc::DrawEventMarkWith(WvMarkPainter& paint, int offset, int number) {
  // The text part comes from the type: a letter, or the comment stored at number - 1, which is
  // empty when there is no recording condition.
  const int type = viewSettings.eventDrawType;
  if (type == kEventLetterTick || type == kEventLetterLine) {
    EventLetter(paint, offset, number);
  } else if (type == kEventCommentLine || type == kEventCommentTick) {
    EventComment(paint, offset, g_pRecCondition ? g_pRecCondition->GetEventComment(number - 1, 0) : std::string());
  }
  const CWvDrawSlot& s = Slot(kEventLineSlot);
  const int x = s.DeviceX(offset);
  if (type == kEventLetterLine || type == kEventCommentLine) {
    paint.VerticalLine(x, s.DeviceY(s.worldYMin), s.DeviceY(s.worldYMax));
  } else if (type == kEventLetterTick || type == kEventCommentTick) {
    // A tick runs down from the frame's top for 1/80 of the slot's world height.
    paint.VerticalLine(x, s.DeviceY(s.worldYMax), s.DeviceY(s.worldYMax - std::fabs(s.worldYMax - s.worldYMin) / 80.0));
  }
}

// Text in the event font and colour, lines with a solid pen in the configured event line colour.
WvMarkPainter CWvWaveGraphFunc::EventMarkPainter(HDC dc) const {
  return WvMarkPainter(dc, eventFont, eventBase.colour, PS_SOLID, viewSettings.eventLineColour);
}

void CWvWaveGraphFunc::DrawEventMarkAt(HDC dc, int offset, int number) {
  WvMarkPainter paint = EventMarkPainter(dc);
  DrawEventMarkWith(paint, offset, number);
}

void CWvWaveGraphFunc::DrawEventMarks(HDC dc) {
  // The band is cleared first so that letters from an earlier window do not pile up.
  ClearEventBand(dc, 0);
  if (!g_pRecCondition) return;
  const WvWaveHeader& h = g_pRecCondition->LiveHeader();
  // The stored count is held within the mark table; only marks inside the window are drawn, at
  // their offset from windowStart.
  const int count = std::clamp(h.eventMarkCount, 0, wv::kEventMarkSlots);
  WvMarkPainter paint = EventMarkPainter(dc);
  paint.DeferLinesBelowTexts(Slot(kEventLetterSlot).deviceTop);
  for (int k = 0; k < count; ++k) {
    const int position = h.eventMarks[k].position;
    if (position >= windowStart && position <= windowEnd)
      DrawEventMarkWith(paint, position - windowStart, h.eventMarks[k].type);
  }
}

// samplesPerScreen is rebuilt from the time axis span and the sampling period: 10 s at 2 ms gives
// 5000. A zero period or a non-finite result gives 0, and huge values are capped at the int
// maximum.
void CWvWaveGraphFunc::AddEventMark(HDC dc, int number, int liveOffset) {
  if (!g_pRecCondition) return;
  WvWaveHeader& h = g_pRecCondition->LiveHeader();
  const int index = std::clamp(g_pRecCondition->Live().timeAxisIndex, 0, wv::kTimeAxisCount - 1);
  const double period = h.samplingPeriodMs;
  const double samples = period > 0.0 ? GetTimeAxisTable().entries[index].spanSec * 1000.0 / period : 0.0;
  samplesPerScreen = (std::isfinite(samples) && samples > 0.0) ? static_cast<int>(std::min(samples, 2147483647.0)) : 0;
  const int old = h.eventMarkCount;
  h.eventMarkCount = old + 1;
  // With the table full, the count stays at its limit and the mark is neither stored nor drawn.
  if (h.eventMarkCount > wv::kEventMarkSlots) {
    h.eventMarkCount = wv::kEventMarkSlots;
    return;
  }
  const int recorded = GetGraphPeerLink().recordedSamples ? GetGraphPeerLink().recordedSamples() : 0;
  h.eventMarks[old].type = std::clamp(number, 0, wv::kMaxEventMarkType);
  // The mark is stored at the recorded sample count but drawn at liveOffset.
  h.eventMarks[old].position = std::max(recorded, 0);
  DrawEventMarkAt(dc, liveOffset, number);
}

void CWvWaveGraphFunc::AddEventMarkNow(HDC dc, int number) {
  const int recorded = GetGraphPeerLink().recordedSamples ? GetGraphPeerLink().recordedSamples() : 0;
  RecomputeSamplesPerScreen();
  // The offset is the place within the current screen sweep: 12345 recorded samples at 5000 per
  // screen give 2345.
  const int offset = samplesPerScreen > 0 ? std::max(recorded, 0) % samplesPerScreen : 0;
  AddEventMark(dc, number, offset);
}

void CWvWaveGraphFunc::AddEventMarkAt(HDC dc, int number) {
  // The live write position is used as the screen offset; without the peer call it is 0.
  const int position = GetGraphPeerLink().liveWritePosition ? GetGraphPeerLink().liveWritePosition() : 0;
  AddEventMark(dc, number, position);
}

// An index mark: its number, then a dashed line two pixels wide over the frame's full height.
void CWvWaveGraphFunc::DrawIndexMarkWith(WvMarkPainter& paint, int offset, int n) {
  IndexNumber(paint, offset, n);
  const CWvDrawSlot& s = Slot(kIndexLineSlot);
  const int x = s.DeviceX(offset);
  const int y0 = s.DeviceY(s.worldYMin), y1 = s.DeviceY(s.worldYMax);
  // Two adjacent lines, at x and x + 1, make the mark two pixels wide.
  for (int dx = 0; dx < 2; ++dx) paint.VerticalLine(x + dx, y0, y1);
}

WvMarkPainter CWvWaveGraphFunc::IndexMarkPainter(HDC dc) const {
  // Black is used when the peer gives no colour.
  const COLORREF colour = GetGraphPeerLink().indexLineColour ? GetGraphPeerLink().indexLineColour() : 0x000000;
  return WvMarkPainter(dc, indexFont, indexBase.colour, PS_DASH, colour);
}

void CWvWaveGraphFunc::DrawIndexMarkAt(HDC dc, int offset, int n) {
  WvMarkPainter paint = IndexMarkPainter(dc);
  DrawIndexMarkWith(paint, offset, n);
}

void CWvWaveGraphFunc::DrawIndexMarkPair(HDC dc, int k) {
  WvMarkPainter paint = IndexMarkPainter(dc);
  DrawIndexMarkPairWith(paint, k);
}

void CWvWaveGraphFunc::DrawIndexMarkPairWith(WvMarkPainter& paint, int k) {
  const WvGraphPeerLink& peers = GetGraphPeerLink();
  const int count = peers.indexIntervalCount ? peers.indexIntervalCount() : 0;
  // An out-of-range k, no intervals or a missing interval call draws nothing.
  if (count <= 0 || k < 0 || k >= count || !peers.indexInterval) return;
  const double periodSec = SamplingPeriodMs() / 1000.0;
  if (periodSec <= 0.0) return;
  double bounds[2] = {0.0, 0.0};
  peers.indexInterval(k, &bounds[0], &bounds[1]);
  for (double seconds : bounds) {
    // Seconds are turned into samples: 1.5 s at 2 ms gives 750. Non-finite values or values
    // outside the int range are skipped.
    const double sample = seconds / periodSec;
    if (!std::isfinite(sample) || sample < INT32_MIN || sample > INT32_MAX) continue;
    const int position = static_cast<int>(sample);
    // Each bound inside the window is drawn with the 1-based interval number k + 1.
    if (position >= windowStart && position <= windowEnd) DrawIndexMarkWith(paint, position - windowStart, k + 1);
  }
}

void CWvWaveGraphFunc::DrawIndexMarks(HDC dc) {
  // Draws both bounds of every interval with one shared painter; nothing is drawn when there are
  // no intervals.
  const int count = GetGraphPeerLink().indexIntervalCount ? GetGraphPeerLink().indexIntervalCount() : 0;
  if (count <= 0) return;
  WvMarkPainter paint = IndexMarkPainter(dc);
  paint.DeferLinesBelowTexts(Slot(kIndexNumberSlot).deviceTop);
  for (int k = 0; k < count; ++k) DrawIndexMarkPairWith(paint, k);
}
