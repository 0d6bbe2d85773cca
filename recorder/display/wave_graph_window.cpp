// The display window in samples: scroll commands, centring, the scroll-bar mapping and the
// elapsed time of the window start. Sample products are taken in 64 bits: a record of millions
// of samples times the 10,000 scroll-bar positions does not fit an int.
#include <algorithm>
#include <climits>
#include <cmath>

#include "recorder/core/message_helpers.h"
#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"
#include "recorder/display/wave_graph.h"

using namespace wv::graph;

// Returns 0 when there is no recording condition; callers treat a period of 0 or less as having no
// time base.
double CWvWaveGraphFunc::SamplingPeriodMs() const {
  return g_pRecCondition ? g_pRecCondition->LiveHeader().samplingPeriodMs : 0.0;
}

// The live header's samples per channel, with negatives raised to 0 and 0 when there is no
// recording condition.
int CWvWaveGraphFunc::RecordLength() const {
  return g_pRecCondition ? std::max(g_pRecCondition->LiveHeader().samplesPerChannel, 0) : 0;
}

// Reads the time axis span from the table and divides it by the sampling period: a span of 10 s at
// a period of 1 ms gives 10,000 samples. The result is stored in samplesPerScreen as well as
// returned. Each scroll and centring call recomputes it first, so a change of time axis is picked
// up on the next command.
int CWvWaveGraphFunc::RecomputeSamplesPerScreen() {
  double seconds = 0.0;
  if (g_pRecCondition) {
    // The index is clamped to the table, so an out-of-range setting reads the first or last entry.
    const int index = std::clamp(g_pRecCondition->Live().timeAxisIndex, 0, wv::kTimeAxisCount - 1);
    seconds = GetTimeAxisTable().entries[index].spanSec;
  }
  const double period = SamplingPeriodMs();
  // A period of 0 (or a broken one) gives no samples per screen rather than a division by zero.
  const double samples = period > 0.0 ? seconds * 1000.0 / period : 0.0;
  if (!std::isfinite(samples) || samples <= 0.0) {
    samplesPerScreen = 0;
  } else {
    // Spans too long for an int saturate at INT_MAX instead of wrapping.
    samplesPerScreen = samples >= INT_MAX ? INT_MAX : static_cast<int>(samples);
  }
  return samplesPerScreen;
}

// Sets the window width directly, bypassing the time axis; the next RecomputeSamplesPerScreen
// overwrites samplesPerScreen again.
void CWvWaveGraphFunc::SetDisplayWindow(std::int64_t samples) {
  const int n = static_cast<int>(std::clamp<std::int64_t>(samples, 0, INT_MAX));
  windowStart = 0;
  windowEnd = n;
  samplesPerScreen = n;
}

// Moves the window by the scroll code and then clamps it into the record. It returns the start as
// an offset into the interleaved sample memory, which is windowStart times the channels per frame,
// along with d + 1 samples. Example: d = 1000, n = 5000 and a window of 2000..3000 with
// kScrollHalfForward give 2500..3500; with 4 channels it returns {10000, 1001}.
WvWindowSpan CWvWaveGraphFunc::ApplyScrollCommand(int code) {
  const std::int64_t d = RecomputeSamplesPerScreen();
  std::int64_t n = RecordLength();
  if (code == kScrollRecordedStart && GetGraphPeerLink().recordedSamples) {
    n = std::max(GetGraphPeerLink().recordedSamples(), 0);
  }
  const std::int64_t width = ChannelsPerFrame();
  // A screen that holds the whole record shows all of it from sample 0, whatever the code.
  if (d >= n) {
    windowStart = 0;
    windowEnd = static_cast<int>(n - 1);
    return WvWindowSpan{0, static_cast<int>(n)};
  }
  const std::int64_t s = windowStart, e = windowEnd;
  std::int64_t oneSecond = 0;
  const double period = SamplingPeriodMs();
  // Samples per second, truncated; with no period it stays 0, so the one-second scrolls leave the
  // window where it is.
  if (period > 0.0) oneSecond = static_cast<std::int64_t>(1000.0 / period);
  std::int64_t ns = s, ne = e;
  switch (code) {
    case kScrollRecordedStart:
    case kScrollStart:
    case kScrollHome:
      ns = 0;
      ne = d;
      break;
    case kScrollKeep:
    case kScrollKeep4:
    case kScrollReread:
    case kScrollReread7:
      ns = s;
      ne = s + d;
      break;
    case kScrollToStored:
      ns = storedWindowStart;
      ne = ns + d;
      break;
    case kScrollCentre: {
      const std::int64_t target = cursors->centreSample;
      // With centring set to 1, the cursor's centre sample goes to the middle of the screen;
      // otherwise it goes to the left edge.
      ns = traceCache.centring == 1 ? target - d / 2 : target;
      if (ns < 0) ns = 0;
      ne = ns + d;
      break;
    }
    case kScrollEnd:
      ns = n - 1 - d;
      ne = n - 1;
      break;
    case kScrollPageForward: ns = s + d, ne = ns + d; break;
    case kScrollHalfForward: ns = s + d / 2, ne = ns + d; break;
    case kScrollQuarterForward: ns = s + d / 4, ne = ns + d; break;
    case kScrollFifthForward: ns = s + d / 5, ne = ns + d; break;
    case kScrollPageBack: ne = e - d, ns = ne - d; break;
    case kScrollHalfBack: ne = e - d / 2, ns = ne - d; break;
    case kScrollQuarterBack: ne = e - d / 4, ns = ne - d; break;
    case kScrollFifthBack: ne = e - d / 5, ns = ne - d; break;
    case kScrollSecondForward: ns = s + oneSecond, ne = ns + d; break;
    case kScrollSecondBack: ne = e - oneSecond, ns = ne - d; break;
    default: break;
  }
  // The end is clamped before the start. Because d < n here, the result always lies in [0, n - 1]
  // with width d. Example: n = 5000, d = 1000, paging forward from 3500..4500 gives 4500..5500,
  // which becomes 3999..4999.
  if (ne >= n) {
    ne = n - 1;
    ns = ne - d;
  }
  if (ns < 0) {
    ns = 0;
    ne = d;
  }
  windowStart = static_cast<int>(ns);
  windowEnd = static_cast<int>(ne);
  return WvWindowSpan{ns * width, static_cast<int>(d + 1)};
}

// Returns 0 when the window already sits at the edge the command moves towards. Otherwise it
// clears the trace cache so the next draw decimates anew. The reread codes always clear the cache,
// and other codes pass without clearing.
int CWvWaveGraphFunc::CanScroll(int code) {
  switch (code) {
    case kScrollReread:
    case kScrollReread7: ClearTraceCache(); return 1;
    case kScrollHome:
    case kScrollPageBack:
    case kScrollHalfBack:
    case kScrollQuarterBack:
    case kScrollFifthBack:
    case kScrollSecondBack:
      if (windowStart == 0) return 0;
      ClearTraceCache();
      return 1;
    case kScrollEnd:
    case kScrollPageForward:
    case kScrollHalfForward:
    case kScrollQuarterForward:
    case kScrollFifthForward:
    case kScrollSecondForward:
      // Compares against RecordLength() - 1, the end that ApplyScrollCommand clamps to.
      if (windowEnd == RecordLength() - 1) return 0;
      ClearTraceCache();
      return 1;
    default: return 1;
  }
}

// Centres the window on target and clamps it into the record, the same way kScrollCentre does when
// centring is set. Example: d = 1000, n = 5000, target 4800 gives 4300..5300, which becomes
// 3999..4999.
void CWvWaveGraphFunc::CenterWindowAt(int target) {
  const std::int64_t d = RecomputeSamplesPerScreen();
  const std::int64_t n = RecordLength();
  if (n <= d) {
    windowStart = 0;
    windowEnd = static_cast<int>(n - 1);
    return;
  }
  std::int64_t s = target - d / 2, e = s + d;
  if (s < 0) s = 0, e = d;
  if (e >= n) {
    e = n - 1;
    s = n - 1 - d;
    if (s < 0) s = 0, e = d;
  }
  windowStart = static_cast<int>(s);
  windowEnd = static_cast<int>(e);
}

namespace {
// Start positions beyond the first: none when one window already holds the whole record (a
// record exactly one screen long has d + 1 samples and nothing to scroll).
std::int64_t ScrollStarts(std::int64_t n, std::int64_t d) { return n - 1 - d > 0 ? n - d : 0; }
}  // namespace

// Maps a scroll-bar position onto a start sample in 0..r and stores it for kScrollToStored. It
// returns the position re-derived from that start, so the thumb snaps to a whole sample. Example:
// n = 5000, d = 1000 gives r = 4000; position 2500 gives start 1000 and back 2500. Positions past
// the range are capped at r.
int CWvWaveGraphFunc::StartFromScrollPos(int position) {
  const std::int64_t n = RecordLength();
  if (n < 1) {
    storedWindowStart = 0;
    return 0;
  }
  const std::int64_t r = ScrollStarts(n, RecomputeSamplesPerScreen());
  const std::int64_t p = std::max(position, 0);
  storedWindowStart = static_cast<int>(std::min(p * r / kScrollRange, r));
  if (r == 0) return 0;
  return static_cast<int>(storedWindowStart * static_cast<std::int64_t>(kScrollRange) / r);
}

// The inverse of StartFromScrollPos: windowStart, capped at r, is stored and scaled back onto the
// bar's range.
int CWvWaveGraphFunc::ScrollPosFromStart() {
  const std::int64_t n = RecordLength();
  if (n <= 0) {
    storedWindowStart = 0;
    return 0;
  }
  const std::int64_t r = ScrollStarts(n, RecomputeSamplesPerScreen());
  storedWindowStart = static_cast<int>(std::min<std::int64_t>(windowStart, r));
  if (r == 0) return 0;
  return static_cast<int>(std::max<std::int64_t>(storedWindowStart * static_cast<std::int64_t>(kScrollRange) / r, 0));
}

// The screen's share of the bar, divided by n clamped to 1..100. Example: d = 1000, length 5000
// and range 10,000 give 2000, or 500 for n = 4.
int CWvWaveGraphFunc::ScrollPageSize(int n) {
  const int divisor = std::clamp(n, 1, 100);
  const std::int64_t length = RecordLength();
  const std::int64_t d = RecomputeSamplesPerScreen();
  // An empty record, or one that fits a screen, is one page of the whole bar.
  if (length <= 0) return kScrollRange / divisor;
  const std::int64_t screen = std::min<std::int64_t>(d * kScrollRange / length, kScrollRange);
  return static_cast<int>(screen / divisor);
}

void CWvWaveGraphFunc::DrawElapsedTime(HDC dc) {
  const double t = static_cast<double>(windowStart) * SamplingPeriodMs();
  const std::int64_t whole = static_cast<std::int64_t>(t);
  const std::int64_t hours = whole / 3600000;
  const std::int64_t s = whole / 1000;
  const std::int64_t minutes = (s - hours * 3600) / 60;
  const std::int64_t seconds = (s - hours * 3600) % 60;
  const double ms = t - static_cast<double>(s) * 1000.0;
  DrawBoxedText(dc,
                FormatBracketTime(static_cast<int>(hours), static_cast<int>(minutes), static_cast<int>(seconds), ms));
}
